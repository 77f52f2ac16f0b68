#pragma once
// Turning a distance device's raw value (millimetres) into the whole
// centimetres the factory test shows. Pure functions.

#include <cstdint>

enum class DistanceSensor { Vl53l1, Vl53l0x };

// /dev/vl53l1: value / 10 - 12; /dev/vl53l0x: (value / 10) * 0.94; both
// truncated toward zero. A negative result is a failed reading.
int distanceCentimetres(DistanceSensor sensor, int32_t millimetres);
