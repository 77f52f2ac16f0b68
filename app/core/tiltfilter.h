#pragma once
// Tilt of the device from one inertial sample: the accelerometer angle,
// smoothed by a weighted moving average of eight angles, fused with the
// x angular rate by a one-dimensional Kalman filter whose measurement noise
// is the variance of the last ten smoothed angles. The filter keeps its
// state from one sample to the next. Pure computation: no I/O, no Qt, so the
// factory test builds the same file.

#include <cstdint>

class TiltFilter {
public:
    // One sample as the sensor gives it: accelerations, x angular rate and
    // the time since the previous sample. Returns the fused angle in degrees.
    float update(int16_t accX, int16_t accY, int16_t accZ, int16_t gyroX, uint16_t intervalMs);

    // The fused angle in whole degrees, truncated toward zero, plus offset.
    static int wholeDegrees(float angle, int offsetDeg);

    float lastAngle() const { return m_angle; }
    float lastGain() const { return m_gain; }

private:
    static constexpr uint8_t kWeightedWindow = 8; // n_sample
    static constexpr int kVarianceWindow = 10;

    float m_accAngles[kWeightedWindow] = {}; // aaxs: raw angles, oldest first
    int m_weightedSum = 0;                   // aax_sum of the last sample
    int m_gyroOffset = 0;                    // gxo: nothing calibrates it
    float m_fused = 0.0f;                    // agx: the filter's state
    float m_smoothed[kVarianceWindow] = {};  // a_x: smoothed angles, oldest first
    float m_variance = 0.0f;                 // Px
    float m_gain = 0.0f;                     // Kx
    float m_angle = 0.0f;                    // g_fAngle
    bool m_started = false;
};
