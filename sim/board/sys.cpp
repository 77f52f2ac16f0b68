// The simulated board's system calls: device paths are served by virtual
// devices, every other path lies under the board's root.
#include "platform/sys.h"

#include "board.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace plat {

int open(const char* path, int flags, mode_t mode)
{
    return ::open(sim::underRoot(path).c_str(), flags, mode);
}
int close(int fd)
{
    return ::close(fd);
}
int ioctl(int fd, unsigned long request, void* arg)
{
    return ::ioctl(fd, request, arg);
}
ssize_t read(int fd, void* buf, size_t count)
{
    return ::read(fd, buf, count);
}
ssize_t write(int fd, const void* buf, size_t count)
{
    return ::write(fd, buf, count);
}
ssize_t pread(int fd, void* buf, size_t count, off_t offset)
{
    return ::pread(fd, buf, count, offset);
}
void* mmap(void* addr, size_t length, int prot, int flags, int fd, off_t offset)
{
    return ::mmap(addr, length, prot, flags, fd, offset);
}
ssize_t pwrite(int fd, const void* buf, size_t count, off_t offset)
{
    return ::pwrite(fd, buf, count, offset);
}
off_t lseek(int fd, off_t offset, int whence)
{
    return ::lseek(fd, offset, whence);
}
int fdatasync(int fd)
{
    return ::fdatasync(fd);
}
int munmap(void* addr, size_t length)
{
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
