#pragma once
// /proc/self/pagemap: one 64-bit entry per page of the process; bit 63 marks
// a present page, bits 0-54 its frame number. Pages of the board's physical
// memory are present; every other page reads as not present.

#include "virtualdevice.h"

#include <mutex>

namespace sim {

class PagemapFile : public VirtualDevice {
public:
    explicit PagemapFile(int flags);
    ssize_t read(void* buf, size_t count) override;
    ssize_t pread(void* buf, size_t count, off_t offset) override;
    off_t lseek(off_t offset, int whence) override;

private:
    std::mutex lock_;
    off_t offset_ = 0;
};

} // namespace sim
