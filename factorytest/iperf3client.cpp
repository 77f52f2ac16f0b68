/*
 * Turns the settings of one iperf3 client run into an argument list, echoes the command line and
 * hands the same list to runProgram, whose status is the result.
 */
#include "iperf3client.h"

#include "program.h"

#include <iostream>
#include <utility>

namespace {
const char* const kProgram = "iperf3";
}

Iperf3Client::Iperf3Client(std::string server_, int32_t duration_, int32_t port_,
                           std::string protocol_)
    : server(std::move(server_)), duration(duration_), port(port_), protocol(std::move(protocol_))
{
}

std::vector<std::string> Iperf3Client::arguments() const
{
    std::vector<std::string> args = {
        "-c", server, "-p", std::to_string(port), "-t", std::to_string(duration)};
    // Just these two spellings switch to UDP; other text, even "Udp", leaves iperf3 on its
    // default, TCP.
    if (protocol == "UDP" || protocol == "udp") {
        args.emplace_back("-u");
    }
    return args;
}

int Iperf3Client::runTest() const
{
    const std::vector<std::string> args = arguments();
    std::cout << "Executing: " << kProgram;
    for (const std::string& a : args) {
        std::cout << ' ' << a;
    }
    std::cout << std::endl;
    const int status = runProgram(kProgram, args);
    return status;
}
