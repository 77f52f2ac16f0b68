#include "core/rangingrule.h"

namespace {
constexpr int kInvalidMm = 2000;
constexpr int kBaseOffsetMm = 125; // fixed correction of the mounted sensor
constexpr int kRoundingMm = 5;
} // namespace

int distanceCm(int rangeStatus, int distanceMm, int offsetMm)
{
    const int d = rangeStatus != 0 ? kInvalidMm : distanceMm;
    return (d - kBaseOffsetMm + offsetMm + kRoundingMm) / 10;
}
