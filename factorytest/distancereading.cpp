/*
 * Cuts millimetres to whole centimetres, then applies the sensor's own correction.
 */
#include "distancereading.h"

namespace {
constexpr int32_t kMmPerCm = 10;
constexpr int32_t kVl53l1OffsetCm = 12;
constexpr double kVl53l0xScale = 0.94;
} // namespace

int distanceCentimetres(DistanceSensor sensor, int32_t millimetres)
{
    // 119 mm becomes 11 here, so a Vl53l1 answers 11 - 12 = -1.
    const int32_t cm = millimetres / kMmPerCm;
    if (sensor == DistanceSensor::Vl53l1) {
        return cm - kVl53l1OffsetCm;
    }
    return static_cast<int>(static_cast<double>(cm) * kVl53l0xScale);
}
