/*
 * Obtains one display buffer from the ION device, maps it and keeps its descriptor, length,
 * virtual and physical address in file-wide variables. hwd_alloc_buffer fills these, so the length
 * and address getters return 0 until it has run. flush_dcache shares the descriptor but can open
 * it itself. mem_addr_vir2phy uses none of this state and works from the kernel's page map.
 */
#include "core/ionalloc.h"

#include "platform/ion.h"
#include "platform/sys.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

unsigned char* disp_buf_vir = nullptr;

namespace {

constexpr uint32_t kPageBytes = 4096;
constexpr unsigned char kNeutralGrey = 128;
constexpr uint64_t kPagePresent = 1ULL << 63;

int video_w = 1920;
int video_h = 1080;
int disp_ionfd = -1;
int disp_buf_len = 0;
uint32_t disp_buf_phy = 0;

[[noreturn]] void fail(const char* message)
{
    std::puts(message);
    std::fflush(stdout);
    std::exit(1);
}

int openIon()
{
    return plat::open("/dev/ion", O_RDONLY | O_DSYNC);
}

// The driver receives the record's address as an integer, so the record must have the layout that
// the command expects.
int ionCustom(uint32_t command, void* record)
{
    ion::CustomData custom{};
    custom.cmd = command;
    custom.arg = reinterpret_cast<unsigned long>(record);
    return plat::ioctl(disp_ionfd, ion::kIocCustom, &custom);
}

} // namespace

uint32_t ionPageRoundedLength(int width, int height)
{
    // Adding 4095 before the division rounds up: 1920 x 1080 is 2073600 bytes, or 506.25 pages,
    // and gives 507 pages, 2076672 bytes. A whole number of pages stays as it is.
    const uint32_t bytes = static_cast<uint32_t>(width) * static_cast<uint32_t>(height);
    return (bytes + kPageBytes - 1) / kPageBytes * kPageBytes;
}

void hwd_alloc_buffer(int width, int height)
{
    video_w = width;
    video_h = height;
    disp_ionfd = openIon();

    ion::AllocationData alloc{};
    alloc.len = ionPageRoundedLength(width, height);
    alloc.align = ion::kAlignPage;
    alloc.heapIdMask = ion::kHeapMaskDisplay;
    alloc.flags = ion::kFlagsCachedNeedsSync;
    if (plat::ioctl(disp_ionfd, ion::kIocAlloc, &alloc) != 0) {
        fail("ION_IOC_ALLOC error");
    }
    disp_buf_len = static_cast<int>(alloc.len);

    // mmap needs a file descriptor, not an ION handle, so the handle is shared as one first.
    ion::FdData share{};
    share.handle = alloc.handle;
    if (plat::ioctl(disp_ionfd, ion::kIocShare, &share) != 0) {
        fail("ION_IOC_SHARE error");
    }

    void* mapped = plat::mmap(nullptr, alloc.len, PROT_READ | PROT_WRITE, MAP_SHARED, share.fd, 0);
    if (mapped == MAP_FAILED) {
        fail("mmap error");
    }
    disp_buf_vir = static_cast<unsigned char*>(mapped);
    std::memset(disp_buf_vir, kNeutralGrey, alloc.len);

    ion::PhysAddrData phys{};
    phys.handle = alloc.handle;
    if (ionCustom(ion::kSunxiCmdPhysAddr, &phys) != 0) {
        fail("ION_IOC_SUNXI_PHYS_ADDR error");
    }
    disp_buf_phy = phys.physAddr;
}

int flush_dcache(unsigned char* start, int length)
{
    // Lets a flush work before any display buffer exists; the descriptor stays open for later
    // calls.
    if (disp_ionfd == -1) {
        disp_ionfd = openIon();
    }
    ion::CacheRange range{};
    range.start = reinterpret_cast<unsigned long>(start);
    range.end = reinterpret_cast<unsigned long>(start + length);
    return ionCustom(ion::kSunxiCmdFlushRange, &range);
}

int mem_addr_vir2phy(unsigned long address, unsigned long* phy)
{
    const char* const path = "/proc/self/pagemap";
    const unsigned long pageSize = static_cast<unsigned long>(getpagesize());
    const int fd = plat::open(path, O_RDONLY);
    if (fd < 0) {
        std::printf("open %s failed\n", path);
        return -1;
    }
    // The page map has one 8-byte entry per virtual page: with 4096-byte pages, address 0x5000 is
    // page 5 and its entry lies at offset 40.
    const off_t offset = static_cast<off_t>(address / pageSize * sizeof(uint64_t));
    if (plat::lseek(fd, offset, SEEK_SET) != offset) {
        std::printf("lseek %s failed\n", path);
        plat::close(fd);
        return -1;
    }
    uint64_t entry = 0;
    if (plat::read(fd, &entry, sizeof entry) != static_cast<ssize_t>(sizeof entry)) {
        std::printf("read %s failed\n", path);
        plat::close(fd);
        return -1;
    }
    plat::close(fd);
    // A page that was never touched, or is swapped out, has no frame to report.
    if ((entry & kPagePresent) == 0) {
        std::puts("page is not present");
        return -1;
    }
    // The entry's low bits are the frame number: frame 0x40000 and page offset 0x123 give
    // 0x40000123 with 4096-byte pages.
    const uint32_t frame = static_cast<uint32_t>(entry & 0xFFFFFFFFULL);
    *phy = static_cast<uint32_t>(frame * static_cast<uint32_t>(pageSize) +
                                 static_cast<uint32_t>(address % pageSize));
    return 0;
}

int disp_buffer_length()
{
    return disp_buf_len;
}
uint32_t disp_buffer_phys()
{
    return disp_buf_phy;
}
