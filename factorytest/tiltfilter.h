#pragma once
// The tilt filter: an angle from the accelerometer's Y and Z axes, smoothed
// by a weighted moving average of eight, fused with the X angular rate by a
// one-dimensional Kalman filter whose measurement noise is the variance of
// the last ten smoothed angles. Pure arithmetic in single precision (double
// where noted), no I/O.

#include "platform/imu.h"

#include <cstdint>

class TiltFilter {
public:
    // Takes one sample and returns the filtered angle in degrees.
    float update(const ImuSample& sample);

    float angle() const { return g_fAngle; }

private:
    static constexpr int kWindow = 8; // n_sample
    static constexpr int kSpreadWindow = 10;

    // 3.1415925, one unit below the nearest single-precision pi: the value
    // the filter has always been tuned with.
    const float pi = 3.1415925F;
    const uint8_t n_sample = kWindow;
    float g_timeVal = 0;
    float x_fAcc = 0;
    float y_fAcc = 0;
    float z_fAcc = 0;
    float aax = 0;
    int32_t aax_sum = 0;
    float aaxs[kWindow] = {};
    const int32_t gxo = 0; // zero offset of the X rate
    float agx = 0;
    float a_x[kSpreadWindow] = {};
    float Sx = 0;
    float Rx = 0;
    float Px = 1.0F;
    float Kx = 0;
    float g_fAngle = 0;
};

// A complementary filter (weights 0.98 and 0.02) kept beside the tilt
// filter; the factory test does not use it.
struct ComplementaryFilterState {
    float a = 0;
    float angle = 0;
};
extern ComplementaryFilterState g_complementaryFilter;
void ComplementaryFilter(float accAngle, float rate, float timeStep);
