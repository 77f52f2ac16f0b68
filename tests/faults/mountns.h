#pragma once
// Namespaces of the test's own: a mount namespace with / private, so that
// the small file systems a test mounts over the board never reach the
// host's mounts, and a network namespace, so that nothing it sends leaves
// it.

#include <string>

// Call before any thread exists: unshare needs the file-system context
// alone. Returns why mounting is not possible, or "" when it is.
std::string enterOwnMountNamespace();

// A network namespace with nothing but its loopback, which is brought up.
// Returns why it cannot be had, or "" when it is entered.
std::string enterOwnNetworkNamespace();
