#pragma once
// One H.264 session of the chip's encoder, as both the recording and the
// streaming encoder set it up: the memory adapter opened, the encoder
// created, configured and initialised. Frames are read by the encoder by
// physical address; encoded frames are fetched from its bitstream ring.

#include "platform/encoderkit.h"

#include <cstddef>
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

    // The oldest encoded frame as one malloc'ed block (both segments, in
    // order), released from the encoder at once; null when there is none.
    void* copyFrame(size_t* size);

    // A fresh encoder with the same configuration, whose first frame is a key
    // frame; frames not fetched yet are dropped. -1 when none was open.
    int restart();

    // Destroys the encoder and closes the memory adapter; an encode in
    // progress ends first.
    void close();

private:
    bool createEncoder(); // with mMutex held

    std::mutex mMutex; // encode, set-up and tear-down exclude one another
    VideoEncoder* mEncoder = nullptr;
    ScMemOpsS* mMemOps = nullptr;
    VencBaseConfig mBaseConfig{};
    VencH264Param mH264Param{};
};

} // namespace pexa
