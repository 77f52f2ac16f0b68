/*
 * Converts a range reading to centimetres and filters a script's text, keeping no state.
 */
#include "core/rangingrule.h"

namespace {
constexpr int kInvalidMm = 2000;
constexpr int kBaseOffsetMm = 125; // fixed correction of the mounted sensor
constexpr int kRoundingMm = 5;
} // namespace

int distanceCm(int rangeStatus, int distanceMm, int offsetMm)
{
    const int d = rangeStatus != 0 ? kInvalidMm : distanceMm;
    // Adding 5 before the division rounds positive values to the nearest centimetre: 1130 mm with
    // offset 0 gives 1010 / 10 = 101.
    return (d - kBaseOffsetMm + offsetMm + kRoundingMm) / 10;
}

std::string withoutModuleLoad(const std::string& script)
{
    static const std::string kLoad = "modprobe vl53l1";
    std::string out;
    size_t pos = 0;
    while (pos < script.size()) {
        size_t end = script.find('\n', pos);
        // The newline belongs to its line, so kept lines stay unchanged.
        end = end == std::string::npos ? script.size() : end + 1;
        const std::string line = script.substr(pos, end - pos);
        if (line.find(kLoad) == std::string::npos) {
            out += line;
        }
        pos = end;
    }
    return out;
}
