#pragma once
// The network work DeviceThread does between captures, one step each. The
// product's steps are GData's own operations (GDataDeviceSteps); a test may
// hand in others.

#include <QString>

class DeviceSteps {
public:
    virtual ~DeviceSteps() = default;
    // Refreshes the Wi-Fi lists; the command outputs joined, "" when a
    // command gave nothing (the lists are then unchanged).
    virtual QString refreshWifi() = 0;
    virtual void refreshRssi() = 0;
    // Sets the clock over SNTP until it has once succeeded.
    virtual void syncTime() = 0;
    // The periodic firmware version check.
    virtual void checkVersion() = 0;
};

#include <memory>

// The product's steps: GData's Wi-Fi, time and version operations.
std::unique_ptr<DeviceSteps> gdataDeviceSteps();
