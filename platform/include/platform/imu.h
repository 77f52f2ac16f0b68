#pragma once
// The QMI8658 inertial sensor's character device /dev/qmi8658: one request
// fills one sample.

#include <cstddef>
#include <cstdint>

// 14 bytes, native (little-endian) order.
struct ImuSample {
    int16_t accX; // acceleration; ratios matter, divided by 1000 before use
    int16_t accY;
    int16_t accZ;
    int16_t gyroX; // angular rate, thousandths of a degree per second
    int16_t gyroY;
    int16_t gyroZ;
    uint16_t intervalMs; // time since the previous sample
};

// _IOR('P', 10, ImuSample)
constexpr unsigned long kImuIocReadSample = 0x800E500AUL;

static_assert(sizeof(ImuSample) == 14, "ImuSample is 14 bytes");
static_assert(offsetof(ImuSample, gyroX) == 6, "ImuSample layout");
static_assert(offsetof(ImuSample, intervalMs) == 12, "ImuSample layout");
static_assert((kImuIocReadSample >> 16 & 0x3FFF) == sizeof(ImuSample), "request size");
static_assert((kImuIocReadSample >> 8 & 0xFF) == 'P', "request type");
