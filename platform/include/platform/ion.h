#pragma once
// The legacy ION allocator of the board's 32-bit kernel (/dev/ion) and the
// chip vendor's custom commands on it. Lengths and physical addresses are 32
// bits; request codes are the board's own and are used as they stand on any
// host.

#include <cstddef>
#include <cstdint>

namespace ion {

using Handle = int32_t;

// ION_IOC_ALLOC: in length, alignment, heap mask and flags; out handle.
struct AllocationData {
    uint32_t len;
    uint32_t align;
    uint32_t heapIdMask;
    uint32_t flags;
    Handle handle;
};

// ION_IOC_SHARE: in handle; out a descriptor that maps the buffer.
struct FdData {
    Handle handle;
    int32_t fd;
};

// ION_IOC_FREE: in handle.
struct HandleData {
    Handle handle;
};

// ION_IOC_CUSTOM: a vendor command and the address of its record.
struct CustomData {
    uint32_t cmd;
    unsigned long arg;
};

// Vendor command 7: the physical address of an allocation.
struct PhysAddrData {
    Handle handle;
    uint32_t physAddr;
};

// Vendor command 5: write the data cache back over [start, end).
struct CacheRange {
    unsigned long start;
    unsigned long end;
};

constexpr unsigned long kIocAlloc = 0xC0144900UL;  // _IOWR('I', 0, AllocationData)
constexpr unsigned long kIocFree = 0xC0044901UL;   // _IOWR('I', 1, HandleData)
constexpr unsigned long kIocShare = 0xC0084904UL;  // _IOWR('I', 4, FdData)
constexpr unsigned long kIocCustom = 0xC0084906UL; // _IOWR('I', 6, CustomData on the board)

constexpr uint32_t kSunxiCmdFlushRange = 5;
constexpr uint32_t kSunxiCmdPhysAddr = 7;

// Heap mask and flags the product allocates with (contiguous, cached).
constexpr uint32_t kHeapMaskDisplay = 0x14;
constexpr uint32_t kFlagsCachedNeedsSync = 3;
constexpr uint32_t kAlignPage = 4096;

} // namespace ion

static_assert(sizeof(ion::AllocationData) == 20, "ION_IOC_ALLOC record");
static_assert(sizeof(ion::FdData) == 8, "ION_IOC_SHARE record");
static_assert(sizeof(ion::PhysAddrData) == 8, "phys-address record");
static_assert((ion::kIocAlloc >> 16 & 0x3FFF) == sizeof(ion::AllocationData), "ALLOC size");
static_assert((ion::kIocShare >> 16 & 0x3FFF) == sizeof(ion::FdData), "SHARE size");
static_assert((ion::kIocFree >> 16 & 0x3FFF) == sizeof(ion::HandleData), "FREE size");
static_assert(sizeof(void*) != 4 || sizeof(ion::CustomData) == 8, "CUSTOM record on the board");
static_assert(sizeof(void*) != 4 || sizeof(ion::CacheRange) == 8, "flush record on the board");
static_assert((ion::kIocCustom >> 16 & 0x3FFF) == 8, "CUSTOM size as the board knows it");
