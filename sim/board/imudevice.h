#pragma once
// /dev/qmi8658: each sample request gives the acceleration of a device held
// at the pitch in DIR/sim/pitch_deg, the angular rate of its change and the
// time since the previous sample.

#include "virtualdevice.h"

namespace sim {

class ImuDevice : public VirtualDevice {
public:
    explicit ImuDevice(int flags);
    int ioctl(unsigned long request, void* arg) override;
};

} // namespace sim
