#pragma once
// The status bar's icon bands: Wi-Fi strength from the RSSI, the battery
// level from the charge value (with and without USB power) and the
// low-battery warning. Pure functions and one small state record, no I/O.

#include <QString>

namespace statusbar {

// Pixmap of the Wi-Fi item; empty for no association (RSSI 0).
QString wifiIcon(int rssiDbm);

// Battery level 0..5 on battery power.
int dischargingLevel(int percent);
// Next level of the charging animation from the level shown.
int chargingLevel(int shownLevel, int percent);
QString batteryIcon(int level);

// The low-battery warning: armed above 30 on battery, shown once at 19 or
// below, never while charging.
struct LowBatteryWarning {
    static constexpr int kArmAbove = 30;
    static constexpr int kWarnAtOrBelow = 19;
    // Returns true when the warning is to be shown now (and disarms it).
    static bool update(bool& armed, int percent, bool usbPower);
};

} // namespace statusbar
