#pragma once
// One open file of a virtual device. The board gives each open file a real
// descriptor (an eventfd unless the device brings its own), so descriptors
// stay unique, close normally and can be waited on with select: a device
// that has something to deliver makes its descriptor readable.
//
// Every operation follows the system-call convention: -1 (or MAP_FAILED)
// with errno set on failure. The defaults refuse the operation as a character
// device would.

#include <sys/types.h>

#include <cstddef>

namespace sim {

class VirtualDevice {
public:
    virtual ~VirtualDevice();

    // The descriptor this open file is reached by; set by the board and
    // closed with the device, so its number is not reused while the device
    // may still signal it.
    int fd() const { return fd_; }
    void setFd(int fd) { fd_ = fd; }

    // A descriptor of the device's own to stand for this open file, or -1
    // for a fresh eventfd.
    virtual int ownDescriptor() { return -1; }

    virtual int ioctl(unsigned long request, void* arg);
    virtual ssize_t read(void* buf, size_t count);
    virtual ssize_t write(const void* buf, size_t count);
    virtual ssize_t pread(void* buf, size_t count, off_t offset);
    virtual off_t lseek(off_t offset, int whence);
    virtual void* mmap(size_t length, int prot, int flags, off_t offset);

protected:
    // Marks the descriptor readable (count > 0) or not.
    void signalReadable();
    void clearReadable();

private:
    int fd_ = -1;
};

} // namespace sim
