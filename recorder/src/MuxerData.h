#pragma once
// One sample handed to the MP4 muxer.

#include <cstdint>

namespace pexa {

enum MuxerDataType : int32_t {
    kMuxerVideo = 0,         // one encoded frame, Annex B; heap block owned by the muxer
    kMuxerParameterSets = 1, // SPS and PPS, Annex B; the muxer copies them when it takes them
    kMuxerPcm = 2,           // 16-bit little-endian PCM; heap block owned by the muxer
};

struct muxer_data {
    void* buf;     // malloc'ed for kMuxerVideo and kMuxerPcm
    int32_t len;   // bytes at buf
    int32_t type;  // MuxerDataType
    int64_t delta; // microseconds since the producer's previous sample; not read
};

} // namespace pexa
