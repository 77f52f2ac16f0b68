// Battery, USB power and the display switch.
#include "core/gdata.h"

#include "core/devicefd.h"

#include <QByteArray>
#include <QDebug>

#include <fcntl.h>

#include <array>
#include <cstdint>
#include <optional>

namespace {

constexpr unsigned long kDispDeviceSwitch = 15;
constexpr uint32_t kOutputNone = 0;
constexpr uint32_t kOutputLcd = 1;
constexpr size_t kSysfsReadMax = 10;
constexpr int kBatteryBias = 10;

// A small decimal sysfs file; nothing when it cannot be opened or is empty.
std::optional<int> readSysfsNumber(const char* path, const char* openFailure)
{
    const DeviceFd fd(path, O_RDONLY);
    if (!fd.valid()) {
        qDebug("%s", openFailure);
        return std::nullopt;
    }
    char buf[kSysfsReadMax] = {};
    const ssize_t n = plat::read(fd.get(), buf, sizeof buf);
    if (n <= 0) {
        return std::nullopt;
    }
    QByteArray text(buf, static_cast<int>(n));
    text.replace("\n", "");
    return text.toInt();
}

// The display driver's answer to the device switch; nothing when the driver
// cannot be opened.
std::optional<int> switchDisplay(uint32_t output)
{
    const DeviceFd fd("/dev/disp", O_RDWR);
    if (!fd.valid()) {
        return std::nullopt;
    }
    std::array<uint32_t, 4> args = {0, output, 0, 0};
    return plat::ioctl(fd.get(), kDispDeviceSwitch, args.data());
}

// Switches the display and records the state, also when the driver refused
// (its answer is returned); -1 and nothing recorded when it cannot be opened.
int switchScreen(GData& d, uint32_t output, int screenOn)
{
    const std::optional<int> rc = switchDisplay(output);
    if (!rc) {
        return -1;
    }
    d.m_nScreenOn = screenOn;
    return *rc;
}

} // namespace

int GData::getUSBPresentState()
{
    return readSysfsNumber("/sys/class/power_supply/usb/present", "usb present open_device FAIL")
        .value_or(0);
}

int GData::getBatteryPercent()
{
    const std::optional<int> capacity = readSysfsNumber("/sys/class/power_supply/battery/capacity",
                                                        "battery capacity open_device FAIL");
    return capacity.value_or(0) + kBatteryBias;
}

int GData::screenOff()
{
    return switchScreen(*this, kOutputNone, 0);
}

int GData::screenOn()
{
    return switchScreen(*this, kOutputLcd, 1);
}
