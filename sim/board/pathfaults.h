#pragma once
// Faults of plain files: the board's sysfs files and the recording files can
// be made to fail at open, write or sync (names in faults.h).

#include <string>

namespace sim {

// Whether opening devicePath must fail now; errno is set when it must.
bool openFails(const std::string& devicePath, int flags);

// Remembers which faults apply to a descriptor just opened for devicePath.
void watchDescriptor(int fd, const std::string& devicePath);
void forgetDescriptor(int fd);

// Whether a write or sync on fd must fail now; errno is set when it must.
bool writeFails(int fd);
bool syncFails(int fd);

} // namespace sim
