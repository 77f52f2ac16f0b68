#include "imudevice.h"

#include "board.h"
#include "faults.h"
#include "platform/imu.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <mutex>

namespace sim {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kAccScale = 1000; // raw units per g

// The sensor's own memory of the previous sample, shared by every open.
struct LastSample {
    std::mutex lock;
    bool valid = false;
    std::chrono::steady_clock::time_point time;
    double pitchDeg = 0;
};

LastSample& lastSample()
{
    // Never destroyed: threads still reach it while the process exits.
    static LastSample* const last = new LastSample;
    return *last;
}

int16_t clampToInt16(double v)
{
    return static_cast<int16_t>(std::clamp(std::lround(v), -32768L, 32767L));
}

} // namespace

ImuDevice::ImuDevice(int /*flags*/) {}

int ImuDevice::ioctl(unsigned long request, void* arg)
{
    if (request != kImuIocReadSample) {
        errno = ENOTTY;
        return -1;
    }
    if (arg == nullptr) {
        errno = EFAULT;
        return -1;
    }
    if (faultActive(fault::kImuRead)) {
        errno = EIO;
        return -1;
    }
    const double pitch = steeringNumber("pitch_deg", kDefaultPitchDeg);
    const auto now = std::chrono::steady_clock::now();
    LastSample& last = lastSample();
    double intervalMs = 0;
    double rateDegPerS = 0;
    {
        const std::lock_guard<std::mutex> guard(last.lock);
        if (last.valid) {
            intervalMs = std::chrono::duration<double, std::milli>(now - last.time).count();
            if (intervalMs >= 1) {
                rateDegPerS = (pitch - last.pitchDeg) / (intervalMs / 1000);
            }
        }
        last.valid = true;
        last.time = now;
        last.pitchDeg = pitch;
    }
    // The tilt is the angle atan2(accY, accZ) * -180 / pi; a rising pitch is a
    // negative rate about x, in thousandths of a degree per second.
    ImuSample sample{};
    const double rad = pitch * kPi / 180;
    sample.accX = 0;
    sample.accY = clampToInt16(-std::sin(rad) * kAccScale);
    sample.accZ = clampToInt16(std::cos(rad) * kAccScale);
    sample.gyroX = clampToInt16(-rateDegPerS * 1000);
    sample.gyroY = 0;
    sample.gyroZ = 0;
    sample.intervalMs = static_cast<uint16_t>(std::min(intervalMs, 65535.0));
    *static_cast<ImuSample*>(arg) = sample;
    return 0;
}

} // namespace sim
