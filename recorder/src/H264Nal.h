#pragma once
// Pure helpers for H.264 bitstream in Annex B form (units separated by
// 00 00 01 or 00 00 00 01 start codes) and for the ISO/IEC 14496-15 form
// that MP4 tracks carry (each unit prefixed by its length).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pexa::h264 {

enum NalType : uint8_t {
    kNalSlice = 1,
    kNalIdr = 5,
    kNalSei = 6,
    kNalSps = 7,
    kNalPps = 8,
    kNalAud = 9,
};

struct NalUnit {
    const uint8_t* data; // first byte is the unit header
    size_t size;
    uint8_t type() const { return data[0] & 0x1F; }
};

// The units of an Annex B buffer, in order; bytes before the first start
// code are ignored, and trailing zero bytes belong to no unit.
std::vector<NalUnit> splitAnnexB(const uint8_t* data, size_t size);

struct ParameterSets {
    std::vector<uint8_t> sps; // one unit, without start code
    std::vector<uint8_t> pps;
    bool complete() const { return !sps.empty() && !pps.empty(); }
};

// The first SPS and the first PPS found among the units.
ParameterSets findParameterSets(const std::vector<NalUnit>& units);

struct Sample {
    std::vector<uint8_t> bytes; // every unit prefixed by its 4-byte big-endian length
    bool idr = false;           // holds an IDR slice
};

// One MP4 sample from the units of one frame. Parameter sets and access
// unit delimiters are left out: the track's configuration record carries
// the parameter sets.
Sample toLengthPrefixed(const std::vector<NalUnit>& units);

// The AVC decoder configuration record ("avcC") for one SPS and one PPS,
// with 4-byte length fields; empty when the SPS is shorter than 4 bytes.
std::vector<uint8_t> decoderConfiguration(const ParameterSets& sets);

} // namespace pexa::h264
