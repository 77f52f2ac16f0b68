#pragma once
// From one time-of-flight result to the distance the camera page shows.

// Centimetres for a range status and a measured distance in mm, corrected by
// the calibration offset in mm. A result whose status is not 0 counts as
// 2000 mm. Integer arithmetic, truncating toward zero.
int distanceCm(int rangeStatus, int distanceMm, int offsetMm);

// The reading that stands for "no distance".
constexpr int kNoDistanceCm = 200;

#include <string>

// The start script without the lines that load the kernel's own vl53l1
// module (every line holding "modprobe vl53l1").
std::string withoutModuleLoad(const std::string& script);
