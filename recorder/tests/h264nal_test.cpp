/*
 * Checks the H.264 helpers on small hand-made byte strings, without an encoder or files. Each
 * input is joined from NAL units and start codes, split by splitAnnexB, and passed on to the
 * function under test, whose output is compared byte for byte. The configuration record is instead
 * built straight from a pair of parameter sets.
 */
#include "H264Nal.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;
using namespace pexa::h264;

Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts) {
        all.insert(all.end(), p.begin(), p.end());
    }
    return all;
}

const Bytes kLong = {0, 0, 0, 1};
const Bytes kShort = {0, 0, 1};
const Bytes kSps10 = {0x67, 0x4D, 0x40, 0x1F, 0xE9, 0x80, 0x3C, 0x01, 0x13, 0xF2};

// The code must find each end from the next start code or the end of the data, not from a fixed
// size: the PPS is 4, 5 and 3 bytes long.
TEST(H264Nal, ParameterSetRecordGivesSpsAndPpsOfAnyLength)
{
    const struct {
        Bytes pps;
        const Bytes& code;
    } cases[] = {{{0x68, 0xEE, 0x06, 0xF2}, kLong},       // the common 4-byte PPS
                 {{0x68, 0xEB, 0xE3, 0xCB, 0x22}, kLong}, // a longer one
                 {{0x68, 0xCE, 0x38}, kShort}};           // 3-byte start codes
    for (const auto& c : cases) {
        const Bytes record = cat({c.code, kSps10, c.code, c.pps});
        const ParameterSets sets = findParameterSets(splitAnnexB(record.data(), record.size()));
        EXPECT_EQ(sets.sps, kSps10);
        EXPECT_EQ(sets.pps, c.pps);
    }
}

TEST(H264Nal, FrameBecomesLengthPrefixedWithoutParameterSets)
{
    const Bytes idr = {0x65, 0x88, 0x84, 0x00, 0x21};
    const Bytes sei = {0x06, 0x05, 0x01, 0x80};
    const Bytes frame = cat({kLong,
                             {0x09, 0x10},
                             kLong,
                             kSps10,
                             kLong,
                             {0x68, 0xEE, 0x06, 0xF2},
                             kShort,
                             sei,
                             kLong,
                             idr,
                             {0x00, 0x00}});
    // Delimiter, SPS and PPS are dropped, leaving SEI and IDR. The two trailing zeros belong to no
    // unit, so the IDR length is 5 and not 7, while the single zero inside the IDR stays.
    const Sample s = toLengthPrefixed(splitAnnexB(frame.data(), frame.size()));
    EXPECT_TRUE(s.idr);
    EXPECT_EQ(s.bytes, cat({{0, 0, 0, 4}, sei, {0, 0, 0, 5}, idr}));

    const Bytes p = cat({kLong, {0x41, 0x9A, 0x02}});
    const Sample ps = toLengthPrefixed(splitAnnexB(p.data(), p.size()));
    EXPECT_FALSE(ps.idr);
    EXPECT_EQ(ps.bytes, (Bytes{0, 0, 0, 3, 0x41, 0x9A, 0x02}));
}

TEST(H264Nal, DecoderConfigurationRecord)
{
    ParameterSets sets{kSps10, {0x68, 0xEE, 0x06, 0xF2}};
    const Bytes avcC = decoderConfiguration(sets);
    // The three bytes after the leading 1 repeat bytes 1 to 3 of the SPS, and each parameter set
    // follows its two-byte length, here 10 and 4.
    EXPECT_EQ(avcC, cat({{1, 0x4D, 0x40, 0x1F, 0xFF, 0xE1, 0, 10},
                         kSps10,
                         {1, 0, 4},
                         {0x68, 0xEE, 0x06, 0xF2}}));
    // Without parameter sets there is no record at all, not one with zero counts.
    EXPECT_TRUE(decoderConfiguration(ParameterSets{}).empty());
}

} // namespace
