#pragma once
// The library logs through syslog; tests that link it statically see every
// line here instead (the test program defines syslog itself).

#include <string>
#include <vector>

namespace pexatest {

std::vector<std::string> loggedLines();
// The syslog priority of every line, in the same order.
std::vector<int> loggedPriorities();
void clearLoggedLines();
// Whether some line holds text.
bool logged(const std::string& text);

} // namespace pexatest
