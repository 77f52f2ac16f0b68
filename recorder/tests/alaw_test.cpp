#include "ALaw.h"
#include "MuxerMP4.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// ITU-T G.711 A-law expansion to 16-bit linear, written apart from the
// encoder: the reference the encoder is judged by.
int decode(uint8_t code)
{
    code ^= 0x55;
    int t = (code & 0x0F) << 4;
    const int segment = (code & 0x70) >> 4;
    if (segment == 0) {
        t += 8;
    } else {
        t = (t + 0x108) << (segment - 1);
    }
    return (code & 0x80) ? t : -t;
}

// The quantisation step of the segment a magnitude falls in.
int stepOf(int magnitude)
{
    int segment = 0;
    for (int floor = 256; segment < 7 && magnitude >= floor; floor <<= 1) {
        ++segment;
    }
    return segment <= 1 ? 16 : 16 << (segment - 1);
}

TEST(ALaw, KnownSamplesEncodeExactly)
{
    const struct {
        int16_t sample;
        uint8_t code;
    } cases[] = {{0, 0xD5}, {1000, 0xFA}, {-1, 0x55}, {32767, 0xAA}, {-32768, 0x2A}, {-16, 0x54}};
    for (const auto& c : cases) {
        EXPECT_EQ(pexa::MuxerMP4::g711a_encode_per(c.sample), c.code) << c.sample;
    }
}

TEST(ALaw, EveryInputDecodesBackWithinItsStep)
{
    for (int x = -32768; x <= 32767; ++x) {
        const int back = decode(pexa::alaw::encodeSample(static_cast<int16_t>(x)));
        const int magnitude = std::min(std::abs(x), 32635);
        ASSERT_LE(std::abs(back - x), stepOf(magnitude) / 2 + (std::abs(x) - magnitude))
            << "sample " << x << " decoded as " << back;
        if (x != 0) {
            ASSERT_EQ(back < 0, x < 0) << "sample " << x;
        }
    }
}

TEST(ALaw, BufferIsLittleEndianAndHalvesTheLength)
{
    const uint8_t pcm[] = {0xE8, 0x03, 0xFF, 0xFF, 0x00, 0x80, 0x7F}; // 1000, -1, -32768, odd byte
    uint8_t out[4] = {0, 0, 0, 0x11};
    EXPECT_EQ(pexa::MuxerMP4::g711a_encode(reinterpret_cast<char*>(out),
                                           reinterpret_cast<const char*>(pcm), sizeof pcm),
              3);
    EXPECT_EQ(out[0], 0xFA);
    EXPECT_EQ(out[1], 0x55);
    EXPECT_EQ(out[2], 0x2A);
    EXPECT_EQ(out[3], 0x11); // the odd byte is no sample
}

} // namespace
