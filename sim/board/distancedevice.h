#pragma once
// /dev/vl53l1 and /dev/vl53l0x, the distance sensors' kernel devices: every
// read gives the distance in DIR/sim/distance_mm as one native 4-byte
// integer of millimetres.

#include "virtualdevice.h"

namespace sim {

class DistanceDevice : public VirtualDevice {
public:
    explicit DistanceDevice(int flags);
    ssize_t read(void* buf, size_t count) override;
};

} // namespace sim
