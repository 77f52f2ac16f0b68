/*
 * Ties real kernel descriptor numbers to virtual devices in one locked table, from add until
 * remove.
 */
#include "openfiles.h"

#include <sys/eventfd.h>

namespace sim {

OpenFiles& OpenFiles::instance()
{
    // Never destroyed: threads still reach it while the process exits.
    static OpenFiles* const files = new OpenFiles;
    return *files;
}

int OpenFiles::add(std::shared_ptr<VirtualDevice> device)
{
    int fd = device->ownDescriptor();
    if (fd < 0) {
        // A device with no descriptor of its own gets an eventfd, which reserves a number the
        // kernel will not give to another file while it stays open.
        fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    }
    if (fd < 0) {
        return -1;
    }
    // The device has its number before find can return it to another thread.
    device->setFd(fd);
    const std::lock_guard<std::mutex> guard(lock_);
    files_[fd] = std::move(device);
    return fd;
}

std::shared_ptr<VirtualDevice> OpenFiles::find(int fd) const
{
    const std::lock_guard<std::mutex> guard(lock_);
    const auto it = files_.find(fd);
    return it == files_.end() ? nullptr : it->second;
}

std::shared_ptr<VirtualDevice> OpenFiles::remove(int fd)
{
    const std::lock_guard<std::mutex> guard(lock_);
    const auto it = files_.find(fd);
    if (it == files_.end()) {
        return nullptr;
    }
    auto device = std::move(it->second);
    files_.erase(it);
    return device;
}

} // namespace sim
