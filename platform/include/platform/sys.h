#pragma once
// The seam between the product and the board: every device call of the
// product goes through these functions. On the device they are the plain
// system calls; on the simulated board the same calls reach virtual devices.
// Paths are always the device's own absolute paths ("/dev/video0",
// "/tmp/camera.txt"); the board decides where they really live.

#include <sys/select.h>
#include <sys/types.h>

#include <cstddef>
#include <string>

namespace plat {

int open(const char* path, int flags, mode_t mode = 0);
int close(int fd);
int ioctl(int fd, unsigned long request, void* arg);
ssize_t read(int fd, void* buf, size_t count);
ssize_t write(int fd, const void* buf, size_t count);
ssize_t pread(int fd, void* buf, size_t count, off_t offset);
ssize_t pwrite(int fd, const void* buf, size_t count, off_t offset);
off_t lseek(int fd, off_t offset, int whence);
int fdatasync(int fd);
void* mmap(void* addr, size_t length, int prot, int flags, int fd, off_t offset);
int munmap(void* addr, size_t length);
int select(int nfds, fd_set* readfds, fd_set* writefds, fd_set* exceptfds, struct timeval* timeout);

// Where a device path lives on this board, for code that opens files through
// another library (Qt, stdio). On the device this is the path itself.
std::string hostPath(const std::string& devicePath);

// The directory of the running program, as a device path ("CAMCFG" lies
// beneath it).
std::string appDir();

} // namespace plat
