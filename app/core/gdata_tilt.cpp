// Tilt from the inertial sensor. Only the hardware thread calls it.
#include "core/gdata.h"

#include "core/devicefd.h"
#include "core/tiltfilter.h"

#include "platform/imu.h"

#include <QDebug>

#include <fcntl.h>

namespace {

// The filter's state carries from one sample to the next for the whole
// process.
TiltFilter& tiltFilter()
{
    static TiltFilter filter;
    return filter;
}

} // namespace

int GData::getDOF()
{
    const DeviceFd fd("/dev/qmi8658", O_RDONLY | O_NONBLOCK);
    if (!fd.valid()) {
        qDebug("qmi8658 open_device FAIL");
        return -1;
    }
    ImuSample sample{};
    plat::ioctl(fd.get(), kImuIocReadSample, &sample); // a failed read leaves zeros
    const float angle =
        tiltFilter().update(sample.accX, sample.accY, sample.accZ, sample.gyroX, sample.intervalMs);
    return TiltFilter::wholeDegrees(angle, m_nPitchOffset);
}
