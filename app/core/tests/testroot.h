#pragma once
// Every test program runs on a board of its own: VORNAK_ROOT is set to a
// fresh temporary directory before the first board call and removed when the
// program ends.

#include <string>

namespace testroot {

// Set for a child process that must share its parent's root.
constexpr const char* kChildRootVariable = "VORNAK_CORE_PARENT_ROOT";

// The board root of this test program (a host path).
const std::string& dir();
// dir() + devicePath.
std::string host(const std::string& devicePath);
// Writes a file under the root (creating its directory).
void writeFile(const std::string& devicePath, const std::string& text);
// The file's content, "" when missing.
std::string readFile(const std::string& devicePath);
bool exists(const std::string& devicePath);
void removeFile(const std::string& devicePath);

} // namespace testroot
