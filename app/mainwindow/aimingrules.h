#pragma once
// The aiming rules of the camera page: when a distance, tilt or brightness
// reading is in range, how a reading is shown, where the tilt guide sits and
// when a steady aim starts the recording. Pure functions, no I/O.

#include <QString>

namespace aiming {

constexpr int kDistanceMinCm = 95;
constexpr int kDistanceMaxCm = 100;
constexpr int kDistanceShownMaxCm = 200;
constexpr int kPitchLimitDeg = 7;
constexpr int kBrightnessLimit = 20;
constexpr int kGuideTravelDeg = 59;
constexpr int kGuideX = 400;
constexpr int kGuideLevelY = 188;
constexpr int kGuideWidth = 75;
constexpr int kGuideHeight = 5;
// Ticks of steady aim after which the automatic start records: the count
// must exceed this, so the eleventh ready tick in a row starts.
constexpr int kAutoStartTicks = 10;

// Distance as the read-out shows it: "---" for no reading, else clamped.
QString distanceText(int cm);
int clampedDistance(int cm);
bool distanceInRange(int cm);
bool pitchInRange(int deg);
QString pitchText(int deg);
bool brightnessOk(int brightness, bool ledOn);
// Whether the guide follows this pitch; y of the red tilt guide for it.
bool guideFollows(int deg);
int guideY(int deg);
bool ready(int cm, int deg, int brightness, bool ledOn);
// The countdown digit for the seconds since the recording began; 0 when
// the label is to be left as it is.
int countdownDigit(int seconds);

} // namespace aiming
