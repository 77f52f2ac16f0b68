/*
 * Hands out ranges of a simulated physical address space, each backed by its own memfd, and
 * translates addresses both ways. allocate picks a free range and gives the region a host view for
 * its whole life. map adds further views of the same memfd and records them, so that
 * physicalAddress can look up a process address, while hostAddress leads from a physical range to
 * the host view. regions_ holds weak references and mappings_ strong ones, so a range stays taken
 * as long as a holder or a mapping remains.
 */
#include "physmem.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace sim {
namespace {

// Board memory starts where the chip's DRAM does and ends at 4 GiB.
constexpr uint64_t kFirstPhys = 0x40000000ULL;
// Exclusive, and one more than 32 bits can hold, so range ends are computed in 64 bits.
constexpr uint64_t kPhysEnd = 0x100000000ULL;

size_t pageSize()
{
    return static_cast<size_t>(::getpagesize());
}

// With 4096-byte pages, 5000 becomes 8192 and 8192 stays as it is.
size_t roundToPages(size_t n)
{
    return (n + pageSize() - 1) / pageSize() * pageSize();
}

} // namespace

// Takes ownership of memfd and host: the destructor unmaps the one and closes the other.
PhysRegion::PhysRegion(uint32_t phys, size_t length, int memfd, uint8_t* host)
    : phys_(phys), length_(length), memfd_(memfd), host_(host)
{
}

PhysRegion::~PhysRegion()
{
    ::munmap(host_, length_);
    ::close(memfd_);
}

PhysicalMemory& PhysicalMemory::instance()
{
    // Never destroyed: threads still reach it while the process exits.
    static PhysicalMemory* const memory = new PhysicalMemory;
    return *memory;
}

std::shared_ptr<PhysRegion> PhysicalMemory::allocate(size_t length)
{
    if (length == 0) {
        errno = EINVAL;
        return nullptr;
    }
    const size_t len = roundToPages(length);
    const std::lock_guard<std::mutex> guard(lock_);
    // First fit among the ranges of live regions; freed ranges are reused.
    std::vector<std::shared_ptr<PhysRegion>> live;
    for (const auto& r : regions_) {
        if (auto region = r.lock()) {
            live.push_back(std::move(region));
        }
    }
    std::sort(live.begin(), live.end(),
              [](const auto& a, const auto& b) { return a->phys() < b->phys(); });
    // Walks the gaps in address order. With live regions at 0x40000000 (length 0x2000) and
    // 0x40005000, a request for 0x3000 does not fit before the first, so base moves to 0x40002000;
    // its end, 0x40005000, just touches the second, and the gap is taken.
    uint64_t base = kFirstPhys;
    for (const auto& r : live) {
        if (base + len <= r->phys()) {
            break;
        }
        base = std::max<uint64_t>(base, uint64_t{r->phys()} + r->length());
    }
    if (base + len > kPhysEnd) {
        errno = ENOMEM;
        return nullptr;
    }
    const int fd = ::memfd_create("sim-phys", MFD_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    if (::ftruncate(fd, static_cast<off_t>(len)) != 0) {
        ::close(fd);
        return nullptr;
    }
    void* host = ::mmap(nullptr, len, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (host == MAP_FAILED) {
        ::close(fd);
        return nullptr;
    }
    auto region = std::make_shared<PhysRegion>(static_cast<uint32_t>(base), len, fd,
                                               static_cast<uint8_t*>(host));
    // Forget regions that are gone.
    regions_.assign(live.begin(), live.end());
    regions_.push_back(region);
    return region;
}

void* PhysicalMemory::map(const std::shared_ptr<PhysRegion>& region, size_t length, int prot,
                          off_t offset)
{
    if (offset < 0 || static_cast<size_t>(offset) % pageSize() != 0 || length == 0 ||
        static_cast<size_t>(offset) + length > region->length()) {
        errno = EINVAL;
        return MAP_FAILED;
    }
    void* addr = ::mmap(nullptr, length, prot, MAP_SHARED, region->memfd(), offset);
    if (addr == MAP_FAILED) {
        return MAP_FAILED;
    }
    const std::lock_guard<std::mutex> guard(lock_);
    mappings_[reinterpret_cast<uintptr_t>(addr)] = {length, region, static_cast<size_t>(offset)};
    return addr;
}

bool PhysicalMemory::unmap(void* addr, size_t length)
{
    std::shared_ptr<PhysRegion> keep; // released after the lock
    {
        const std::lock_guard<std::mutex> guard(lock_);
        const auto it = mappings_.find(reinterpret_cast<uintptr_t>(addr));
        if (it == mappings_.end()) {
            return false;
        }
        keep = it->second.region;
        // The entry must go before munmap. Once the address is free, another thread's map() may
        // receive it and register it, and a later erase would remove that new entry.
        mappings_.erase(it);
    }
    ::munmap(addr, length);
    return true;
}

bool PhysicalMemory::physicalAddress(uintptr_t virt, uint32_t* phys) const
{
    const std::lock_guard<std::mutex> guard(lock_);
    // upper_bound finds the first mapping that starts after virt, so the one before it is the only
    // candidate. The length is rounded up because mmap maps whole pages: a 5000-byte mapping also
    // answers for byte 8191.
    auto it = mappings_.upper_bound(virt);
    if (it == mappings_.begin()) {
        return false;
    }
    --it;
    const uintptr_t start = it->first;
    if (virt >= start + roundToPages(it->second.length)) {
        return false;
    }
    *phys = it->second.region->phys() + static_cast<uint32_t>(it->second.offset + (virt - start));
    return true;
}

uint8_t* PhysicalMemory::hostAddress(uint32_t phys, size_t length) const
{
    const std::lock_guard<std::mutex> guard(lock_);
    for (const auto& weak : regions_) {
        const auto r = weak.lock();
        if (r && phys >= r->phys() &&
            uint64_t{phys} + length <= uint64_t{r->phys()} + r->length()) {
            // The raw pointer does not keep the region alive; it is valid while some other holder
            // does.
            return r->host() + (phys - r->phys());
        }
    }
    return nullptr;
}

uint8_t* physToHost(uint32_t phys, size_t length)
{
    return PhysicalMemory::instance().hostAddress(phys, length);
}

} // namespace sim
