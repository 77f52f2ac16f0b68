#include "mainwindow/aimingrules.h"

#include <algorithm>

namespace aiming {

int clampedDistance(int cm)
{
    return std::min(cm, kDistanceShownMaxCm);
}

QString distanceText(int cm)
{
    if (cm <= 0) {
        return QStringLiteral("---");
    }
    return QString::number(clampedDistance(cm));
}

bool distanceInRange(int cm)
{
    const int d = clampedDistance(cm);
    return d >= kDistanceMinCm && d <= kDistanceMaxCm;
}

bool pitchInRange(int deg)
{
    return deg >= -kPitchLimitDeg && deg <= kPitchLimitDeg;
}

QString pitchText(int deg)
{
    return QString::number(deg) + QChar(0x00B0);
}

bool brightnessOk(int brightness, bool ledOn)
{
    return brightness < kBrightnessLimit || ledOn;
}

bool guideFollows(int deg)
{
    return deg >= -kGuideTravelDeg && deg <= kGuideTravelDeg;
}

int guideY(int deg)
{
    // Integer division truncates toward zero: 2.5 pixels a degree, upward
    // for a positive pitch.
    return kGuideLevelY - (5 * deg) / 2;
}

bool ready(int cm, int deg, int brightness, bool ledOn)
{
    return pitchInRange(deg) && distanceInRange(cm) && brightnessOk(brightness, ledOn);
}

int countdownDigit(int seconds)
{
    if (seconds < 1) {
        return 3;
    }
    if (seconds == 1) {
        return 2;
    }
    if (seconds == 2) {
        return 1;
    }
    return 0;
}

} // namespace aiming
