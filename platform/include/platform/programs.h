#pragma once
// Outside programs (wpa_cli, udhcpc, poweroff, reboot, rmmod, ping, iperf3,
// /root/smtpSend). The product names a program as the device knows it; the
// board says what is really run. A simulated board never runs a program that
// could touch the host (power, modules, network configuration).

#include <string>

namespace plat {

// The executable to start for a program named as on the device: a bare name
// ("wpa_cli") or an absolute device path ("/root/smtpSend").
std::string programPath(const std::string& deviceName);

} // namespace plat
