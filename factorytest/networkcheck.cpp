/*
 * Pings the configured target first and starts the TCP iperf3 run only when that ping answered 0.
 */
#include "checks.h"

#include "config.h"
#include "iperf3client.h"
#include "utils.h"

int network_test()
{
    const Config& cfg = Config::getInstance();
    if (utils::pingTest(cfg.ping_target_ip, cfg.ping_count) != 0) {
        return -1;
    }
    const Iperf3Client client(cfg.iperf_target_ip, cfg.iperf_duration, cfg.iperf_port, "TCP");
    return client.runTest();
}
