#include "ALaw.h"

namespace pexa::alaw {

namespace {
constexpr int32_t kClip = 32635;
constexpr uint8_t kSignBit = 0x80;
constexpr uint8_t kEvenBitInversion = 0xD5;
constexpr int32_t kTopSegmentFloor = 16384; // 2^14: segment 7
constexpr int32_t kSegmentOneFloor = 256;   // below: segment 0
} // namespace

uint8_t encodeSample(int16_t sample)
{
    const uint8_t sign = sample < 0 ? kSignBit : 0;
    int32_t m = sample < 0 ? -static_cast<int32_t>(sample) : sample; // -32768 gives 32768
    if (m > kClip) {
        m = kClip;
    }

    int segment = 0;
    int mantissa = 0;
    if (m >= kTopSegmentFloor) {
        segment = 7;
        mantissa = (m >> 10) & 0xF;
    } else if (m < kSegmentOneFloor) {
        segment = 0;
        mantissa = (m >> 4) & 0xF;
    } else {
        int b = 13;
        while (b > 8 && !(m & (1 << b))) {
            --b;
        }
        segment = b - 7;
        mantissa = (m >> (b - 4)) & 0xF;
    }
    return static_cast<uint8_t>((sign | segment << 4 | mantissa) ^ kEvenBitInversion);
}

int encode(uint8_t* out, const uint8_t* pcm, int bytes)
{
    const int samples = bytes / 2;
    for (int i = 0; i < samples; ++i) {
        const auto s = static_cast<int16_t>(pcm[2 * i] | pcm[2 * i + 1] << 8);
        out[i] = encodeSample(s);
    }
    return samples;
}

} // namespace pexa::alaw
