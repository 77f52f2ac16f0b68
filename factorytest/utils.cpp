#include "utils.h"

#include "distancereading.h"
#include "program.h"
#include "tiltfilter.h"

#include "platform/imu.h"
#include "platform/sys.h"

#include <fcntl.h>

#include <cerrno>
#include <ctime>
#include <iostream>

namespace {

// Owns a device descriptor for one reading.
class DeviceFd {
public:
    DeviceFd(const char* path, int flags) : m_fd(plat::open(path, flags)) {}
    DeviceFd(const DeviceFd&) = delete;
    DeviceFd& operator=(const DeviceFd&) = delete;
    ~DeviceFd()
    {
        if (m_fd >= 0) {
            plat::close(m_fd);
        }
    }
    bool isOpen() const { return m_fd >= 0; }
    int get() const { return m_fd; }

private:
    int m_fd;
};

struct DistanceDevice {
    const char* path;
    DistanceSensor sensor;
    const char* readFailure;
};

const DistanceDevice kDistanceDevices[] = {
    {"/dev/vl53l1", DistanceSensor::Vl53l1, "vl53l1 read FAIL"},
    {"/dev/vl53l0x", DistanceSensor::Vl53l0x, "vl53l0x read FAIL"},
};

// The filter keeps its state from one reading to the next for the whole run.
TiltFilter& tiltFilter()
{
    static TiltFilter filter;
    return filter;
}

} // namespace

namespace utils {

int getDistance()
{
    constexpr int kFailed = -1;
    for (const DistanceDevice& d : kDistanceDevices) {
        const DeviceFd fd(d.path, O_RDONLY | O_NONBLOCK);
        if (!fd.isOpen()) {
            continue;
        }
        int32_t millimetres = 0;
        // A reading the sensor did not deliver whole is no reading.
        if (plat::read(fd.get(), &millimetres, sizeof millimetres) !=
            static_cast<ssize_t>(sizeof millimetres)) {
            std::cout << d.readFailure << std::endl;
            return kFailed;
        }
        return distanceCentimetres(d.sensor, millimetres);
    }
    std::cout << "vl53l0x open_device FAIL" << std::endl;
    return kFailed;
}

float getDOF()
{
    ImuSample sample{};
    const DeviceFd fd("/dev/qmi8658", O_RDONLY | O_NONBLOCK);
    if (!fd.isOpen()) {
        std::cout << "qmi8658 open_device FAIL" << std::endl;
        return kNoTilt;
    }
    // A failed request would be filtered as a level reading: no reading.
    if (plat::ioctl(fd.get(), kImuIocReadSample, &sample) < 0) {
        std::cout << "qmi8658 read FAIL" << std::endl;
        return kNoTilt;
    }
    return tiltFilter().update(sample);
}

// The interface takes the address by value.
// NOLINTNEXTLINE(performance-unnecessary-value-param): kept as declared
int pingTest(std::string address, int count)
{
    const int status = runProgram("ping", {"-c", std::to_string(count), address});
    if (status == 0) {
        std::cout << "Ping to " << address << " successful!" << std::endl;
        return 0;
    }
    std::cout << "Ping to " << address << " failed!" << std::endl;
    return status;
}

void sleepMs(long milliseconds)
{
    constexpr long kNsPerMs = 1000000L;
    constexpr long kMsPerS = 1000L;
    timespec left{milliseconds / kMsPerS, (milliseconds % kMsPerS) * kNsPerMs};
    while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

} // namespace utils
