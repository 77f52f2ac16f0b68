#pragma once
// /dev/disp: the display driver's device-switch command (15) turns the panel
// off (output type 0) or on (output type 1); each switch is logged.

#include "virtualdevice.h"

namespace sim {

class DisplayDevice : public VirtualDevice {
public:
    explicit DisplayDevice(int flags);
    int ioctl(unsigned long request, void* arg) override;
};

} // namespace sim
