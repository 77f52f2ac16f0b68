// The simulated board's system calls: device paths are served by virtual
// devices, every other path lies under the board's root.
#include "platform/sys.h"

#include "board.h"
#include "devicetable.h"
#include "openfiles.h"
#include "pathfaults.h"
#include "physmem.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace plat {

using sim::OpenFiles;

// Tries the virtual devices first, then the injected open faults, then the host file under the
// board's root.
int open(const char* path, int flags, mode_t mode)
{
    const std::string devicePath = path;
    // Tells a path no device serves from a device that refused the open. With served true and a
    // null device the call ends in -1 and does not fall through to a host file.
    bool served = false;
    auto device = sim::openVirtualDevice(devicePath, flags, &served);
    if (served) {
        return device ? OpenFiles::instance().add(std::move(device)) : -1;
    }
    // Asked before the host open, so a failing open with O_CREAT or O_TRUNC leaves the file under
    // the root untouched.
    if (sim::openFails(devicePath, flags)) {
        return -1;
    }
    const int fd = ::open(sim::underRoot(devicePath).c_str(), flags, mode);
    if (fd >= 0) {
        // Recorded under the board's path, not the host path. The write and sync fault checks
        // below are given nothing but the descriptor number.
        sim::watchDescriptor(fd, devicePath);
    }
    return fd;
}

int close(int fd)
{
    if (OpenFiles::instance().remove(fd)) {
        return 0; // the device closes its descriptor when it goes
    }
    // Must come before the close: once the host has closed the number, another thread's open may
    // receive it, and forgetting it then would drop the new file's record.
    sim::forgetDescriptor(fd);
    return ::close(fd);
}

int ioctl(int fd, unsigned long request, void* arg)
{
    // The table is asked first because a device's number is also a real host descriptor, so the
    // host call would succeed in reaching the wrong object.
    if (auto device = OpenFiles::instance().find(fd)) {
        return device->ioctl(request, arg);
    }
    return ::ioctl(fd, request, arg);
}

ssize_t read(int fd, void* buf, size_t count)
{
    if (auto device = OpenFiles::instance().find(fd)) {
        return device->read(buf, count);
    }
    return ::read(fd, buf, count);
}

ssize_t write(int fd, const void* buf, size_t count)
{
    if (auto device = OpenFiles::instance().find(fd)) {
        return device->write(buf, count);
    }
    // Applies to host files only, and fails before a single byte is written.
    if (sim::writeFails(fd)) {
        return -1;
    }
    return ::write(fd, buf, count);
}

ssize_t pread(int fd, void* buf, size_t count, off_t offset)
{
    if (auto device = OpenFiles::instance().find(fd)) {
        return device->pread(buf, count, offset);
    }
    return ::pread(fd, buf, count, offset);
}

ssize_t pwrite(int fd, const void* buf, size_t count, off_t offset)
{
    // VirtualDevice has no pwrite to forward to, so a device descriptor is refused here as not
    // seekable.
    if (OpenFiles::instance().find(fd)) {
        errno = ESPIPE;
        return -1;
    }
    if (sim::writeFails(fd)) {
        return -1;
    }
    return ::pwrite(fd, buf, count, offset);
}

off_t lseek(int fd, off_t offset, int whence)
{
    if (auto device = OpenFiles::instance().find(fd)) {
        return device->lseek(offset, whence);
    }
    return ::lseek(fd, offset, whence);
}

int fdatasync(int fd)
{
    // Nothing is buffered for a device at this level, so a sync succeeds at once and skips the
    // fault check.
    if (OpenFiles::instance().find(fd)) {
        return 0;
    }
    if (sim::syncFails(fd)) {
        return -1;
    }
    return ::fdatasync(fd);
}

void* mmap(void* addr, size_t length, int prot, int flags, int fd, off_t offset)
{
    // The addr hint is not passed on; the device alone decides where the mapping lands.
    if (auto device = OpenFiles::instance().find(fd)) {
        return device->mmap(length, prot, flags, offset);
    }
    return ::mmap(addr, length, prot, flags, fd, offset);
}

int munmap(void* addr, size_t length)
{
    // No descriptor comes with an unmap, so the address has to tell the two kinds apart. Ranges
    // that the physical memory does not claim go to the host.
    if (sim::PhysicalMemory::instance().unmap(addr, length)) {
        return 0;
    }
    return ::munmap(addr, length);
}

int select(int nfds, fd_set* readfds, fd_set* writefds, fd_set* exceptfds, struct timeval* timeout)
{
    return ::select(nfds, readfds, writefds, exceptfds, timeout);
}

std::string hostPath(const std::string& devicePath)
{
    return sim::underRoot(devicePath);
}

std::string appDir()
{
    return "/app";
}

} // namespace plat
