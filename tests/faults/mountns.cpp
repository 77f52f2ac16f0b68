/*
 * Moves the calling process into namespaces of its own by way of unshare, then does the one step
 * each new namespace needs before a test can use it. Failures come back as text built from errno,
 * and an empty string means success.
 */
#include "mountns.h"

#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {
std::string failed(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}
} // namespace

std::string enterOwnMountNamespace()
{
    if (::unshare(CLONE_NEWNS) != 0) {
        return failed("unshare(CLONE_NEWNS)");
    }
    // Must follow unshare: run earlier, it would change the caller's original namespace. MS_REC is
    // needed because submounts carry their own propagation setting.
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return failed("making / private");
    }
    return {};
}

std::string enterOwnNetworkNamespace()
{
    if (::unshare(CLONE_NEWNET) != 0) {
        return failed("unshare(CLONE_NEWNET)");
    }
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return failed("socket");
    }
    ifreq lo{};
    std::strncpy(lo.ifr_name, "lo", IFNAMSIZ - 1);
    std::string error;
    if (::ioctl(fd, SIOCGIFFLAGS, &lo) != 0) {
        error = failed("reading the flags of lo");
    } else {
        // Adds IFF_UP to the flags just read, so the others keep their state.
        lo.ifr_flags = static_cast<short>(lo.ifr_flags | IFF_UP);
        if (::ioctl(fd, SIOCSIFFLAGS, &lo) != 0) {
            error = failed("bringing lo up");
        }
    }
    ::close(fd);
    return error;
}
