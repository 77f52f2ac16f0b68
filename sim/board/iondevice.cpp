/*
 * Turns ioctl requests into operations on reference-counted regions from PhysicalMemory. An
 * allocation is kept in handles_ under a number, and later requests name it by that number.
 * Sharing wraps the same region in an IonBufferFile and enters it in OpenFiles, which yields the
 * descriptor to map. Handle, shared file and mapping each hold their own reference, so freeing the
 * handle leaves the memory usable through the other two.
 */
#include "iondevice.h"

#include "board.h"
#include "faults.h"
#include "openfiles.h"
#include "platform/ion.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>

namespace sim {

IonDevice::IonDevice(int /*flags*/) {}

int IonDevice::ioctl(unsigned long request, void* arg)
{
    if (arg == nullptr) {
        errno = EFAULT;
        return -1;
    }
    switch (request) {
    case ion::kIocAlloc: {
        auto* data = static_cast<ion::AllocationData*>(arg);
        // A zero length gives EINVAL even while the allocation fault is active; ENOMEM here stands
        // for the fault alone.
        if (faultActive(fault::kIonAlloc) || data->len == 0) {
            errno = data->len == 0 ? EINVAL : ENOMEM;
            return -1;
        }
        auto region = PhysicalMemory::instance().allocate(data->len);
        if (!region) {
            return -1;
        }
        const std::lock_guard<std::mutex> guard(lock_);
        // Freeing a handle does not put its number back; the counter just moves on.
        data->handle = nextHandle_++;
        handles_[data->handle] = std::move(region);
        return 0;
    }
    case ion::kIocFree: {
        const auto* data = static_cast<ion::HandleData*>(arg);
        const std::lock_guard<std::mutex> guard(lock_);
        if (handles_.erase(data->handle) == 0) {
            errno = EINVAL;
            return -1;
        }
        return 0;
    }
    case ion::kIocShare: {
        auto* data = static_cast<ion::FdData*>(arg);
        std::shared_ptr<PhysRegion> region;
        {
            const std::lock_guard<std::mutex> guard(lock_);
            const auto it = handles_.find(data->handle);
            if (it != handles_.end()) {
                // This copy keeps the region alive if another thread frees the handle once the
                // lock is dropped.
                region = it->second;
            }
        }
        if (!region || faultActive(fault::kIonShare)) {
            errno = EINVAL;
            return -1;
        }
        const int fd = OpenFiles::instance().add(std::make_shared<IonBufferFile>(region));
        if (fd < 0) {
            return -1;
        }
        data->fd = fd;
        return 0;
    }
    case ion::kIocCustom: {
        const auto* data = static_cast<ion::CustomData*>(arg);
        return custom(data->cmd, data->arg);
    }
    default:
        errno = ENOTTY;
        return -1;
    }
}

int IonDevice::custom(uint32_t cmd, unsigned long arg)
{
    if (arg == 0) {
        errno = EFAULT;
        return -1;
    }
    if (cmd == ion::kSunxiCmdPhysAddr) {
        auto* data = reinterpret_cast<ion::PhysAddrData*>(arg); // NOLINT(performance-no-int-to-ptr)
        const std::lock_guard<std::mutex> guard(lock_);
        const auto it = handles_.find(data->handle);
        if (it == handles_.end() || faultActive(fault::kIonPhys)) {
            errno = EINVAL;
            return -1;
        }
        data->physAddr = it->second->phys();
        return 0;
    }
    if (cmd == ion::kSunxiCmdFlushRange) {
        // Memory on this board is coherent: a flush only checks its range.
        const auto* range =
            reinterpret_cast<ion::CacheRange*>(arg); // NOLINT(performance-no-int-to-ptr)
        // An empty range, with start equal to end, passes.
        if (range->end < range->start || faultActive(fault::kIonFlush)) {
            errno = EINVAL;
            return -1;
        }
        return 0;
    }
    errno = EINVAL;
    return -1;
}

IonBufferFile::IonBufferFile(std::shared_ptr<PhysRegion> region) : region_(std::move(region)) {}

int IonBufferFile::ownDescriptor()
{
    // A duplicate lets the user close the shared descriptor while the region's own memfd stays
    // open for later mappings.
    return ::fcntl(region_->memfd(), F_DUPFD_CLOEXEC, 0);
}

void* IonBufferFile::mmap(size_t length, int prot, int flags, off_t offset)
{
    // Writes to a private mapping would stay in that mapping and not reach the region's host view.
    if ((flags & MAP_SHARED) == 0) {
        errno = EINVAL;
        return MAP_FAILED;
    }
    if (faultActive(fault::kIonMmap)) {
        errno = ENOMEM;
        return MAP_FAILED;
    }
    return PhysicalMemory::instance().map(region_, length, prot, offset);
}

} // namespace sim
