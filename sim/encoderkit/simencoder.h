#pragma once
// The simulated board's H.264 encoder: the encoder library's calls on
// libx264. Input pictures are read where the camera or the allocator put
// them, by physical address; encoded frames go into the bitstream ring as
// Annex-B bytes (4-byte start codes), the parameter sets apart.

#include "bitstreamring.h"
#include "platform/encoderkit.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

extern "C" {
#include <x264.h>
}

namespace sim {

class SimEncoder {
public:
    SimEncoder();
    ~SimEncoder();
    SimEncoder(const SimEncoder&) = delete;
    SimEncoder& operator=(const SimEncoder&) = delete;

    int setParameter(uint32_t index, const void* param);
    int getParameter(uint32_t index, void* param);
    int init(const VencBaseConfig& config);
    int addInput(const VencInputBuffer& input);
    int encodeOne();
    int takeUsedInput(VencInputBuffer* input);
    int fetch(VencOutputBuffer* output);
    int release();

    static constexpr size_t kRingBytes = 2 * 1024 * 1024;
    static constexpr size_t kMaxPendingInputs = 8;

private:
    bool openX264();
    const uint8_t* picture(const VencInputBuffer& input, const uint8_t** chroma, int* stride);

    std::mutex lock_;
    VencH264Param h264_{};
    VencBaseConfig base_{};
    x264_t* x264_ = nullptr;
    int csp_ = X264_CSP_NV12;
    std::vector<uint8_t> header_;
    VencHeaderData headerRecord_{};
    std::deque<VencInputBuffer> pending_;
    std::deque<VencInputBuffer> used_;
    BitstreamRing ring_{kRingBytes};
    std::vector<uint8_t> frame_;  // the frame being assembled
    std::vector<uint8_t> scaled_; // the input scaled to the output size
    int64_t pts_ = 0;
};

} // namespace sim
