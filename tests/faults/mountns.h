#pragma once
// A mount namespace of the test's own, with / private, so that the small
// file systems a test mounts over the board never reach the host's mounts.

#include <string>

// Call before any thread exists: unshare needs the file-system context
// alone. Returns why mounting is not possible, or "" when it is.
std::string enterOwnMountNamespace();
