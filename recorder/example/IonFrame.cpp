#include "IonFrame.h"

#include "platform/ion.h"
#include "platform/sys.h"

#include <sys/mman.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

IonFrame::~IonFrame()
{
    if (mData) {
        plat::munmap(mData, mLength);
    }
    if (mShareFd >= 0) {
        plat::close(mShareFd);
    }
    if (mHandle) {
        ion::HandleData data{mHandle};
        plat::ioctl(mIonFd, ion::kIocFree, &data);
    }
}

bool IonFrame::allocate(int ionFd, int width, int height)
{
    mIonFd = ionFd;
    mLumaBytes = static_cast<size_t>(width) * static_cast<size_t>(height);
    const size_t bytes = mLumaBytes * 3 / 2;
    mLength = (bytes + ion::kAlignPage - 1) / ion::kAlignPage * ion::kAlignPage;

    ion::AllocationData alloc{};
    alloc.len = static_cast<uint32_t>(mLength);
    alloc.align = ion::kAlignPage;
    alloc.heapIdMask = ion::kHeapMaskDisplay;
    alloc.flags = ion::kFlagsCachedNeedsSync;
    if (plat::ioctl(ionFd, ion::kIocAlloc, &alloc) < 0) {
        std::fprintf(stderr, "ION_IOC_ALLOC of %zu bytes: %s\n", mLength, std::strerror(errno));
        return false;
    }
    mHandle = alloc.handle;

    ion::FdData share{};
    share.handle = mHandle;
    if (plat::ioctl(ionFd, ion::kIocShare, &share) < 0) {
        std::fprintf(stderr, "ION_IOC_SHARE: %s\n", std::strerror(errno));
        return false;
    }
    mShareFd = share.fd;

    void* data = plat::mmap(nullptr, mLength, PROT_READ | PROT_WRITE, MAP_SHARED, mShareFd, 0);
    if (data == MAP_FAILED) {
        std::fprintf(stderr, "mmap of the frame: %s\n", std::strerror(errno));
        return false;
    }
    mData = static_cast<uint8_t*>(data);

    ion::PhysAddrData phys{};
    phys.handle = mHandle;
    ion::CustomData custom{};
    custom.cmd = ion::kSunxiCmdPhysAddr;
    custom.arg = reinterpret_cast<unsigned long>(&phys);
    if (plat::ioctl(ionFd, ion::kIocCustom, &custom) < 0) {
        std::fprintf(stderr, "ION physical address: %s\n", std::strerror(errno));
        return false;
    }
    mPhys = phys.physAddr;
    return true;
}
