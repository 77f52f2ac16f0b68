// Stand-ins for the programs that would change the host: poweroff, reboot,
// rmmod and the DHCP client udhcpc. Each only appends what it was asked to
// do to the board's event log (DIR/sim/events); the program's name decides
// which one it is.
//
// udhcpc takes BusyBox's options: -t N discovers (default 3), -T SEC apart
// (default 3), -A SEC to wait after a round without a lease (default 20),
// -n to give up after one round, -q to exit once the lease is obtained. Fault
// "dhcp" (DIR/sim/faults) is a network that gives no lease: then, as the real
// client, it retries for ever without -n and gives up after its discovers
// with it (exit status 1).

#include "board.h"
#include "faults.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

struct DhcpOptions {
    int discovers = 3;
    unsigned pauseSec = 3;
    unsigned retrySec = 20;
    bool giveUp = false;
};

DhcpOptions dhcpOptions(int argc, char** argv)
{
    DhcpOptions o;
    for (int i = 1; i < argc; ++i) {
        const std::string opt = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : "";
        if (opt == "-n") {
            o.giveUp = true;
        } else if (opt == "-t") {
            o.discovers = std::atoi(value);
            ++i;
        } else if (opt == "-T") {
            o.pauseSec = static_cast<unsigned>(std::atoi(value));
            ++i;
        } else if (opt == "-A") {
            o.retrySec = static_cast<unsigned>(std::atoi(value));
            ++i;
        } else if (opt == "-i") {
            ++i;
        }
    }
    return o;
}

int udhcpc(int argc, char** argv)
{
    const DhcpOptions o = dhcpOptions(argc, argv);
    std::cout << "udhcpc: started, v1.36.1" << std::endl;
    for (;;) {
        for (int sent = 0; sent < std::max(o.discovers, 1); ++sent) {
            std::cout << "udhcpc: broadcasting discover" << std::endl;
            if (!sim::faultActive(sim::fault::kDhcp)) {
                std::cout << "udhcpc: broadcasting select for 192.0.2.23, server 192.0.2.1\n"
                             "udhcpc: lease of 192.0.2.23 obtained from 192.0.2.1, lease time "
                             "86400"
                          << std::endl;
                return 0;
            }
            ::sleep(o.pauseSec);
        }
        if (o.giveUp) {
            std::cout << "udhcpc: no lease, failing" << std::endl;
            return 1;
        }
        ::sleep(o.retrySec);
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::string name = argv[0];
    const auto slash = name.rfind('/');
    if (slash != std::string::npos) {
        name = name.substr(slash + 1);
    }
    std::string line = name;
    for (int i = 1; i < argc; ++i) {
        line += ' ';
        line += argv[i];
    }
    sim::logEvent(line);

    if (name == "udhcpc") {
        return udhcpc(argc, argv);
    }
    return 0;
}
