/*
 * Blends two views of the same tilt on each update: the X rate integrated over the interval
 * predicts the angle, and the smoothed accelerometer angle corrects it. Both windows, the angle
 * and its uncertainty Px stay in the members, so a result depends on the samples before it, and
 * each sample should go in once and in order.
 */
#include "tiltfilter.h"

#include <cmath>

ComplementaryFilterState g_complementaryFilter;

float TiltFilter::update(const ImuSample& sample)
{
    constexpr float kMsPerSecond = 1000.0F;
    constexpr float kAccScale = 1000.0F;
    constexpr float kRateScale = 1000.0F;
    constexpr float kShortestStep = 0.001F;
    constexpr double kProcessNoise = 0.0025;

    g_timeVal = static_cast<float>(sample.intervalMs) / kMsPerSecond;
    if (!(g_timeVal > 0)) {
        g_timeVal = kShortestStep;
    }
    x_fAcc = static_cast<float>(sample.accX) / kAccScale;
    y_fAcc = static_cast<float>(sample.accY) / kAccScale;
    z_fAcc = static_cast<float>(sample.accZ) / kAccScale;

    aax = std::atan2(y_fAcc, z_fAcc) * -180.0F / pi;

    // Weighted average: after the shift, window position k weighs k + 1.
    aax_sum = 0;
    for (int i = 1; i < n_sample; ++i) {
        aaxs[i - 1] = aaxs[i];
        // The cut to a whole number at each addition is part of the result: -240.006 becomes -240.
        // A float sum would shift the angles.
        aax_sum =
            static_cast<int32_t>(static_cast<float>(aax_sum) + aaxs[i] * static_cast<float>(i));
    }
    aax_sum =
        static_cast<int32_t>(static_cast<float>(aax_sum) + aax * static_cast<float>(n_sample));
    aaxs[n_sample - 1] = aax;
    // 44 is 11 * n_sample / 2.
    aax = static_cast<float>(((static_cast<double>(aax_sum) / 44.0) * 9.0) / 7.0);

    agx = agx + (static_cast<float>(gxo - sample.gyroX) / kRateScale) * g_timeVal;

    Sx = 0;
    for (int i = 1; i < kSpreadWindow; ++i) {
        a_x[i - 1] = a_x[i];
        Sx += a_x[i - 1];
    }
    a_x[kSpreadWindow - 1] = aax;
    Sx = (aax + Sx) / static_cast<float>(kSpreadWindow);
    float spread = 0;
    for (const float v : a_x) {
        spread += (v - Sx) * (v - Sx);
    }
    Rx = spread / static_cast<float>(kSpreadWindow - 1);

    Px = static_cast<float>(static_cast<double>(Px) + kProcessNoise);
    // Ten equal angles give Rx = 0, so Kx is 1 and the smoothed angle is taken whole. Px has just
    // grown by 0.0025, which keeps the divisor above zero even when the last round left Px at 0.
    Kx = Px / (Px + Rx);
    agx = agx + Kx * (aax - agx);
    Px = (1 - Kx) * Px;

    g_fAngle = agx;
    return g_fAngle;
}

void ComplementaryFilter(float accAngle, float rate, float timeStep)
{
    constexpr float kGyroWeight = 0.98F;
    g_complementaryFilter.a = kGyroWeight;
    g_complementaryFilter.angle = kGyroWeight * (g_complementaryFilter.angle + rate * timeStep) +
                                  (1.0F - kGyroWeight) * accAngle;
}
