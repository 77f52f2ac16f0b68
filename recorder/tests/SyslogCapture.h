#pragma once
// The library logs through syslog; tests that link it statically see every
// line here instead (the test program defines syslog itself).

#include <string>
#include <vector>

namespace pexatest {

std::vector<std::string> loggedLines();
void clearLoggedLines();
// Whether some line holds text.
bool logged(const std::string& text);

} // namespace pexatest
