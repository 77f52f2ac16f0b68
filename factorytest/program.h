#pragma once
// Starting an outside program (ping, iperf3) with its arguments passed apart,
// never through a shell. Its output goes straight to the terminal.

#include <string>
#include <vector>

// Runs the program named as on the device and waits for it to end. 0 when it
// exited normally with status 0; non-zero when it could not be started, was
// ended by a signal or exited with another status.
int runProgram(const std::string& name, const std::vector<std::string>& args);
