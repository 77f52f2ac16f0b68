#pragma once
// One iperf3 client run against the configured server; only its exit status
// is judged.

#include <cstdint>
#include <string>
#include <vector>

class Iperf3Client {
public:
    Iperf3Client(std::string server, int32_t duration, int32_t port, std::string protocol);

    // Echoes the command, runs iperf3 and answers 0 when it exited with
    // status 0.
    int runTest() const;

    // iperf3's arguments, in order; "-u" last when the protocol is exactly
    // "UDP" or "udp".
    std::vector<std::string> arguments() const;

    std::string server;
    int32_t duration;
    int32_t port;
    std::string protocol;
};
