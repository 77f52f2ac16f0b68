#pragma once
// One H.264 session of the chip's encoder, as both the recording and the
// streaming encoder set it up: the memory adapter opened, the encoder
// created, configured and initialised. Frames are read by the encoder by
// physical address; encoded frames are fetched from its bitstream ring.

#include "platform/encoderkit.h"

#include <cstdint>
#include <mutex>

namespace pexa {

struct EncoderParams {
    int srcWidth;
    int srcHeight;
    int dstWidth;
    int dstHeight;
    int frameRate;
    int bitRate;
};

class HwEncoder {
public:
    HwEncoder() = default;
    ~HwEncoder();
    HwEncoder(const HwEncoder&) = delete;
    HwEncoder& operator=(const HwEncoder&) = delete;

    // 0 when the encoder is set up; -1 when the memory adapter is missing.
    int open(const EncoderParams& params);
    bool isOpen() const { return mEncoder != nullptr; }

    // The stream's SPS/PPS, valid while the encoder exists. With log set,
    // every byte is logged.
    VencHeaderData parameterSets(bool log);

    // Encodes one frame given by its record of 32-bit words (word 0 luma,
    // word 2 chroma, physical addresses). 0, or -1 when the encoder failed
    // the frame or is closed.
    int encode(const void* frameRecord);

    // The oldest encoded frame (true) until release().
    bool fetch(VencOutputBuffer* out);
    void release(VencOutputBuffer* out);

    // Destroys the encoder and closes the memory adapter; an encode in
    // progress ends first.
    void close();

private:
    std::mutex mMutex; // encode, set-up and tear-down exclude one another
    VideoEncoder* mEncoder = nullptr;
    ScMemOpsS* mMemOps = nullptr;
    VencBaseConfig mBaseConfig{};
    VencH264Param mH264Param{};
};

} // namespace pexa
