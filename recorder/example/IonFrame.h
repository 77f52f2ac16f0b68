#pragma once
// One camera frame (NV21: luma plane, then interleaved chroma) in physically
// contiguous memory from the ION allocator, mapped into this process.

#include <cstddef>
#include <cstdint>

class IonFrame {
public:
    IonFrame() = default;
    ~IonFrame();
    IonFrame(const IonFrame&) = delete;
    IonFrame& operator=(const IonFrame&) = delete;

    // false when the allocator refused; the reason is on standard error.
    bool allocate(int ionFd, int width, int height);

    uint8_t* luma() const { return mData; }
    uint8_t* chroma() const { return mData + mLumaBytes; }
    uint32_t lumaPhys() const { return mPhys; }
    uint32_t chromaPhys() const { return mPhys + static_cast<uint32_t>(mLumaBytes); }

private:
    int mIonFd = -1;
    int32_t mHandle = 0;
    int mShareFd = -1;
    uint8_t* mData = nullptr;
    size_t mLength = 0;
    size_t mLumaBytes = 0;
    uint32_t mPhys = 0;
};
