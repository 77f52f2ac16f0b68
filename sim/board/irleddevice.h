#pragma once
// /dev/irled: the infrared LED takes 4-byte commands, "022\0" on and
// "000\0" off. The state lights the camera's picture; each command is logged.

#include "virtualdevice.h"

namespace sim {

class IrLedDevice : public VirtualDevice {
public:
    explicit IrLedDevice(int flags);
    ssize_t write(const void* buf, size_t count) override;
};

} // namespace sim
