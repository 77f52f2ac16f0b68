// benchtest: the factory test a technician runs from a shell on the device.
// It reads config.ini from the working directory, runs the distance, tilt,
// network and camera checks in that order, stops at the first that fails,
// and reports each check and the verdict on standard output and in its exit
// status (0 for a full pass).
#include "checks.h"
#include "config.h"
#include "iperf3client.h"
#include "sysfile.h"
#include "utils.h"

#include <iostream>

namespace {

constexpr int kFailed = -1;
const char* const kLedLoopValue = "5";
const char* const kLedValue = "2";

// Writes the check's result line; true when it passed.
bool report(const char* heading, int result)
{
    std::cout << heading << (result == 0 ? "PASS" : "FAIL") << std::endl;
    std::cout << std::endl;
    return result == 0;
}

int failed()
{
    std::cout << "Factory Test FAILED, Please Check" << std::endl;
    return kFailed;
}

} // namespace

int main()
{
    Config& cfg = Config::getInstance();
    if (!cfg.load("config.ini")) {
        return kFailed;
    }
    if (!report("1. Distance Test ", distance_test())) {
        return failed();
    }
    if (!report("2. Tilt Test ", tilt_test())) {
        return failed();
    }
    if (!report("3.1 Ping Test ", utils::pingTest(cfg.ping_target_ip, cfg.ping_count))) {
        return failed();
    }
    const Iperf3Client iperf(cfg.iperf_target_ip, cfg.iperf_duration, cfg.iperf_port, "TCP");
    if (!report("3.2 Iperf3 Test ", iperf.runTest())) {
        return failed();
    }
    sysfileWrite(cfg.led_loop_path.c_str(), kLedLoopValue);
    sysfileWrite(cfg.led_val_path.c_str(), kLedValue);
    if (!report("4. Camera Test ", camera_test())) {
        return failed();
    }
    std::cout << "Factory Test ALL PASS !!!" << std::endl;
    return 0;
}
