/*
 * Supplies the defaults of a virtual device: the operations fail with an errno and touch no data,
 * so a device overrides just those it supports. signalReadable and clearReadable steer select
 * through the eventfd's counter, which counts as readable while it is above zero.
 */
#include "virtualdevice.h"

#include <sys/eventfd.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace sim {

VirtualDevice::~VirtualDevice()
{
    // Still -1 if the board never assigned a descriptor.
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

int VirtualDevice::ioctl(unsigned long /*request*/, void* /*arg*/)
{
    errno = ENOTTY;
    return -1;
}

ssize_t VirtualDevice::read(void* /*buf*/, size_t /*count*/)
{
    errno = EINVAL;
    return -1;
}

ssize_t VirtualDevice::write(const void* /*buf*/, size_t /*count*/)
{
    errno = EINVAL;
    return -1;
}

ssize_t VirtualDevice::pread(void* /*buf*/, size_t /*count*/, off_t /*offset*/)
{
    errno = ESPIPE;
    return -1;
}

off_t VirtualDevice::lseek(off_t /*offset*/, int /*whence*/)
{
    errno = ESPIPE;
    return -1;
}

void* VirtualDevice::mmap(size_t /*length*/, int /*prot*/, int /*flags*/, off_t /*offset*/)
{
    errno = ENODEV;
    return MAP_FAILED;
}

void VirtualDevice::signalReadable()
{
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(fd_, &one, sizeof one);
}

void VirtualDevice::clearReadable()
{
    uint64_t value = 0;
    // Outside semaphore mode, one read resets the counter to zero, however many signals had added
    // up.
    [[maybe_unused]] const ssize_t n = ::read(fd_, &value, sizeof value);
}

} // namespace sim
