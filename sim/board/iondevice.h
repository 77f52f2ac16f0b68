#pragma once
// /dev/ion: the legacy ION allocator with the vendor's physical-address and
// cache-flush commands. Allocations come from the board's physical memory;
// a shared allocation is a descriptor that maps it.

#include "physmem.h"
#include "virtualdevice.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace sim {

class IonDevice : public VirtualDevice {
public:
    explicit IonDevice(int flags);
    int ioctl(unsigned long request, void* arg) override;

private:
    int custom(uint32_t cmd, unsigned long arg);

    std::mutex lock_;
    std::map<int32_t, std::shared_ptr<PhysRegion>> handles_;
    int32_t nextHandle_ = 1;
};

// The descriptor ION_IOC_SHARE hands out: mapping it maps the allocation.
class IonBufferFile : public VirtualDevice {
public:
    explicit IonBufferFile(std::shared_ptr<PhysRegion> region);
    int ownDescriptor() override;
    void* mmap(size_t length, int prot, int flags, off_t offset) override;

private:
    std::shared_ptr<PhysRegion> region_;
};

} // namespace sim
