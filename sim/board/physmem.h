#pragma once
// The board's physical memory: contiguous regions with 32-bit physical
// addresses, backed by shared memory, that hardware blocks (camera, encoder)
// reach by physical address and processes reach through their mappings.
// /proc/self/pagemap answers from the mappings registered here.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace sim {

// One contiguous region. Lives while a holder (an allocation, a mapping of
// it, a device) keeps it.
class PhysRegion {
public:
    PhysRegion(uint32_t phys, size_t length, int memfd, uint8_t* host);
    ~PhysRegion();
    PhysRegion(const PhysRegion&) = delete;
    PhysRegion& operator=(const PhysRegion&) = delete;

    uint32_t phys() const { return phys_; }
    size_t length() const { return length_; }
    int memfd() const { return memfd_; }
    // The board's own view of the bytes (what hardware reads and writes).
    uint8_t* host() const { return host_; }

private:
    uint32_t phys_;
    size_t length_;
    int memfd_;
    uint8_t* host_;
};

class PhysicalMemory {
public:
    static PhysicalMemory& instance();

    // A new zero-filled region of length bytes rounded up to whole pages;
    // null (errno ENOMEM) when the 32-bit space is used up. The range of a
    // region that is gone is handed out again.
    std::shared_ptr<PhysRegion> allocate(size_t length);

    // Maps offset..offset+length of the region into this process as a
    // process would (MAP_SHARED) and registers the mapping for pagemap.
    void* map(const std::shared_ptr<PhysRegion>& region, size_t length, int prot, off_t offset);
    // Undoes map(); false when addr is no mapping of a region.
    bool unmap(void* addr, size_t length);

    // The physical address behind a process address; false when the page
    // belongs to no region.
    bool physicalAddress(uintptr_t virt, uint32_t* phys) const;
    // The board's view of [phys, phys + length); null unless that range lies
    // inside one live region.
    uint8_t* hostAddress(uint32_t phys, size_t length) const;

private:
    struct Mapping {
        size_t length;
        std::shared_ptr<PhysRegion> region;
        size_t offset;
    };
    mutable std::mutex lock_;
    std::vector<std::weak_ptr<PhysRegion>> regions_;
    std::map<uintptr_t, Mapping> mappings_; // by start address
};

// For the simulated kits: the board's view of a physical range, or null.
uint8_t* physToHost(uint32_t phys, size_t length);

} // namespace sim
