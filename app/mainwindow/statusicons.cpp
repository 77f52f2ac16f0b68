/*
 * Maps signal and charge readings to icon paths and decides when the low-battery warning is due. A
 * charge becomes a level from 0 to 5, which batteryIcon() turns into a picture. The level shown
 * and the armed flag belong to the caller, who passes them in on each refresh.
 */
#include "mainwindow/statusicons.h"

#include <array>

namespace statusbar {

namespace {

struct WifiBand {
    int minDbm;
    const char* icon;
};
// Checked in order; the first band whose floor the reading reaches wins.
constexpr std::array<WifiBand, 3> kWifiBands{{
    {-50, ":/png/history/wifi@2x.png"},
    {-60, ":/png/history/wifi2@2x.png"},
    {-70, ":/png/history/wifi3@2x.png"},
}};
constexpr const char* kWifiWeakest = ":/png/history/wifi4@2x.png";

// Floors of the charge value for levels 5 down to 1; below the last: 0.
constexpr std::array<int, 5> kLevelFloor{{100, 80, 60, 40, 20}};

constexpr std::array<const char*, 6> kBatteryIcons{{
    ":/png/history/battery0@2x.png",
    ":/png/history/battery2@2x.png",
    ":/png/history/battery4@2x.png",
    ":/png/history/battery6@2x.png",
    ":/png/history/battery8@2x.png",
    ":/png/history/battery@2x.png",
}};

constexpr int kMaxLevel = 5;

} // namespace

QString wifiIcon(int rssiDbm)
{
    // Tested first, since 0 would otherwise reach the -50 floor and show the strongest signal.
    if (rssiDbm == 0) {
        return {};
    }
    for (const WifiBand& band : kWifiBands) {
        if (rssiDbm >= band.minDbm) {
            return QString::fromLatin1(band.icon);
        }
    }
    return QString::fromLatin1(kWifiWeakest);
}

int dischargingLevel(int percent)
{
    for (size_t i = 0; i < kLevelFloor.size(); ++i) {
        if (percent >= kLevelFloor[i]) {
            // At 85 the floor of 80 at index 1 matches, giving 5 - 1 = 4.
            return kMaxLevel - static_cast<int>(i);
        }
    }
    return 0;
}

int chargingLevel(int shownLevel, int percent)
{
    // Wraps from 5 to 0, which the floor below then lifts: at 45 percent the levels run 2, 3, 4,
    // 5, 2.
    int level = (shownLevel + 1) % (kMaxLevel + 1);
    if (percent >= kLevelFloor[0]) {
        return kMaxLevel;
    }
    // The band's floor: the animation climbs from it to full.
    const int floor = dischargingLevel(percent);
    return level < floor ? floor : level;
}

QString batteryIcon(int level)
{
    // A level outside the table draws the full battery.
    if (level < 0 || level > kMaxLevel) {
        level = kMaxLevel;
    }
    return QString::fromLatin1(kBatteryIcons[static_cast<size_t>(level)]);
}

bool LowBatteryWarning::update(bool& armed, int percent, bool usbPower)
{
    // USB power leaves the armed flag untouched, so a warning still armed can come after
    // unplugging.
    if (usbPower) {
        return false;
    }
    // The gap between the limits stops repeats: after a warning at 19, a swing to 25 and back
    // stays silent until the charge has exceeded 30.
    if (percent > kArmAbove) {
        armed = true;
    }
    if (percent <= kWarnAtOrBelow && armed) {
        armed = false;
        return true;
    }
    return false;
}

} // namespace statusbar
