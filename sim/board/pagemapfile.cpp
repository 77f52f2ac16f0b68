/*
 * Builds pagemap entries on demand from the mappings that PhysicalMemory has registered. read and
 * lseek share offset_ under lock_, while pread works from its own offset argument and touches
 * neither.
 */
#include "pagemapfile.h"

#include "physmem.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace sim {

PagemapFile::PagemapFile(int /*flags*/) {}

ssize_t PagemapFile::pread(void* buf, size_t count, off_t offset)
{
    constexpr size_t kEntry = 8;
    if (offset < 0 || offset % kEntry != 0 || count % kEntry != 0) {
        errno = EINVAL;
        return -1;
    }
    const auto page = static_cast<uint64_t>(::getpagesize());
    auto* out = static_cast<uint8_t*>(buf);
    for (size_t i = 0; i < count / kEntry; ++i) {
        // With 4096-byte pages, offset 0x80008 gives index 0x10001 and so address 0x10001000. If
        // physical 0x40003000 lies behind it, the entry is 0x8000000000040003.
        const uint64_t index = static_cast<uint64_t>(offset) / kEntry + i;
        uint32_t phys = 0;
        uint64_t entry = 0;
        if (PhysicalMemory::instance().physicalAddress(static_cast<uintptr_t>(index * page),
                                                       &phys)) {
            entry = (uint64_t{1} << 63) | (phys / page);
        }
        std::memcpy(out + i * kEntry, &entry, kEntry);
    }
    return static_cast<ssize_t>(count);
}

ssize_t PagemapFile::read(void* buf, size_t count)
{
    const std::lock_guard<std::mutex> guard(lock_);
    // pread must not take lock_: it is already held here and std::mutex is not recursive.
    const ssize_t n = pread(buf, count, offset_);
    if (n > 0) {
        offset_ += n;
    }
    return n;
}

off_t PagemapFile::lseek(off_t offset, int whence)
{
    const std::lock_guard<std::mutex> guard(lock_);
    off_t next = -1;
    if (whence == SEEK_SET) {
        next = offset;
    } else if (whence == SEEK_CUR) {
        next = offset_ + offset;
    }
    // SEEK_END ends up here too, as next is still -1; offset_ keeps its value.
    if (next < 0) {
        errno = EINVAL;
        return -1;
    }
    offset_ = next;
    return next;
}

} // namespace sim
