#include "pathfaults.h"

#include "board.h"
#include "faults.h"

#include <fcntl.h>

#include <cerrno>
#include <map>
#include <mutex>

namespace sim {
namespace {

struct PathFault {
    const char* prefix; // matches paths that start with it ("" for any)
    const char* suffix; // and end with it ("" for any)
    const char* openFault;
    int openErrno;
    const char* writeFault; // null: writes never fail
    const char* syncFault;
};

const PathFault kPathFaults[] = {
    {"/sys/class/power_supply/battery/", "", fault::kBattery, ENOENT, nullptr, nullptr},
    {"/sys/class/power_supply/usb/", "", fault::kUsb, ENOENT, nullptr, nullptr},
    {"/sys/module/vfe_v4l2/parameters/", "", fault::kLedParams, ENOENT, nullptr, nullptr},
    {"", ".avi", fault::kAviOpen, EACCES, fault::kAviWrite, fault::kAviSync},
};

bool matches(const PathFault& f, const std::string& path)
{
    const std::string prefix = f.prefix;
    const std::string suffix = f.suffix;
    return path.compare(0, prefix.size(), prefix) == 0 && path.size() >= suffix.size() &&
           path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::mutex g_lock;
std::map<int, const PathFault*> g_watched;

const PathFault* watched(int fd)
{
    const std::lock_guard<std::mutex> guard(g_lock);
    const auto it = g_watched.find(fd);
    return it == g_watched.end() ? nullptr : it->second;
}

// Whether the fault a watched descriptor names for this call is steered on;
// errno is then set as the failing call would set it.
bool fires(int fd, const char* PathFault::*fault, int error)
{
    const PathFault* f = watched(fd);
    if (f != nullptr && f->*fault != nullptr && faultActive(f->*fault)) {
        errno = error;
        return true;
    }
    return false;
}

} // namespace

bool openFails(const std::string& devicePath, int flags)
{
    for (const PathFault& f : kPathFaults) {
        // A recording that is only read is not affected by its write faults.
        const bool writing = (flags & O_ACCMODE) != O_RDONLY;
        if (matches(f, devicePath) && (writing || f.writeFault == nullptr) &&
            faultActive(f.openFault)) {
            errno = f.openErrno;
            return true;
        }
    }
    return false;
}

void watchDescriptor(int fd, const std::string& devicePath)
{
    for (const PathFault& f : kPathFaults) {
        if (matches(f, devicePath) && (f.writeFault != nullptr || f.syncFault != nullptr)) {
            const std::lock_guard<std::mutex> guard(g_lock);
            g_watched[fd] = &f;
            return;
        }
    }
}

void forgetDescriptor(int fd)
{
    const std::lock_guard<std::mutex> guard(g_lock);
    g_watched.erase(fd);
}

bool writeFails(int fd)
{
    return fires(fd, &PathFault::writeFault, ENOSPC);
}

bool syncFails(int fd)
{
    return fires(fd, &PathFault::syncFault, EIO);
}

} // namespace sim
