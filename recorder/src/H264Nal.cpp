#include "H264Nal.h"

namespace pexa::h264 {

namespace {

// Position just after the start code that begins at or after from, or size.
size_t nextStartCodeEnd(const uint8_t* d, size_t size, size_t from, size_t* codeBegin)
{
    for (size_t i = from; i + 3 <= size; ++i) {
        if (d[i] == 0 && d[i + 1] == 0 && d[i + 2] == 1) {
            *codeBegin = (i > from && d[i - 1] == 0) ? i - 1 : i;
            return i + 3;
        }
    }
    *codeBegin = size;
    return size;
}

void appendBigEndian32(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

void appendBigEndian16(std::vector<uint8_t>& out, size_t v)
{
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

} // namespace

std::vector<NalUnit> splitAnnexB(const uint8_t* data, size_t size)
{
    std::vector<NalUnit> units;
    size_t codeBegin = 0;
    size_t begin = nextStartCodeEnd(data, size, 0, &codeBegin);
    while (begin < size) {
        size_t nextCode = 0;
        const size_t nextBegin = nextStartCodeEnd(data, size, begin, &nextCode);
        size_t end = nextCode;
        while (end > begin && data[end - 1] == 0) { // trailing zero bytes
            --end;
        }
        if (end > begin) {
            units.push_back({data + begin, end - begin});
        }
        begin = nextBegin;
    }
    return units;
}

ParameterSets findParameterSets(const std::vector<NalUnit>& units)
{
    ParameterSets sets;
    for (const NalUnit& u : units) {
        if (u.type() == kNalSps && sets.sps.empty()) {
            sets.sps.assign(u.data, u.data + u.size);
        } else if (u.type() == kNalPps && sets.pps.empty()) {
            sets.pps.assign(u.data, u.data + u.size);
        }
    }
    return sets;
}

Sample toLengthPrefixed(const std::vector<NalUnit>& units)
{
    Sample sample;
    for (const NalUnit& u : units) {
        const uint8_t t = u.type();
        if (t == kNalSps || t == kNalPps || t == kNalAud) {
            continue;
        }
        if (t == kNalIdr) {
            sample.idr = true;
        }
        appendBigEndian32(sample.bytes, static_cast<uint32_t>(u.size));
        sample.bytes.insert(sample.bytes.end(), u.data, u.data + u.size);
    }
    return sample;
}

std::vector<uint8_t> decoderConfiguration(const ParameterSets& sets)
{
    std::vector<uint8_t> record;
    if (sets.sps.size() < 4 || sets.pps.empty()) {
        return record;
    }
    record.push_back(1);           // configurationVersion
    record.push_back(sets.sps[1]); // AVCProfileIndication
    record.push_back(sets.sps[2]); // profile_compatibility
    record.push_back(sets.sps[3]); // AVCLevelIndication
    record.push_back(0xFC | 3);    // lengthSizeMinusOne: 4-byte lengths
    record.push_back(0xE0 | 1);    // one SPS
    appendBigEndian16(record, sets.sps.size());
    record.insert(record.end(), sets.sps.begin(), sets.sps.end());
    record.push_back(1); // one PPS
    appendBigEndian16(record, sets.pps.size());
    record.insert(record.end(), sets.pps.begin(), sets.pps.end());
    return record;
}

} // namespace pexa::h264
