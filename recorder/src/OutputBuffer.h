#pragma once
// One encoded frame of the live stream, as the streaming encoder hands it to
// the recorder's context. Same layout as the public H264OutputBuffer.

#include "pexa/PexaRecorder.h"

#include <cstddef>
#include <cstdint>

namespace pexa {

struct OutputBuffer {
    uint8_t reserved[20];  // identifier, time stamp and flags of the encoder's record; not filled
    uint32_t size0;        // 20
    uint32_t size1;        // 24
    unsigned char* data0;  // 28
    unsigned char* data1;  // 32 on the board
    unsigned char* spsPps; // 36 on the board
    uint32_t spsPpsLength; // 40 on the board
};

static_assert(offsetof(OutputBuffer, size0) == offsetof(H264OutputBuffer, size0), "same layout");
static_assert(offsetof(OutputBuffer, data1) == offsetof(H264OutputBuffer, data1), "same layout");
static_assert(offsetof(OutputBuffer, spsPpsLength) == offsetof(H264OutputBuffer, spsPpsLength),
              "same layout");
static_assert(sizeof(OutputBuffer) == sizeof(H264OutputBuffer), "same layout");

class OnH264DataListener {
public:
    virtual ~OnH264DataListener() = default;
    // Called on the streaming thread; the pointers are valid during the call.
    virtual void onH264Data(OutputBuffer* buffer) = 0;
};

} // namespace pexa
