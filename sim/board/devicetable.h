#pragma once
// Which device paths the board serves itself, and what serves them.

#include "virtualdevice.h"

#include <memory>
#include <string>

namespace sim {

// Opens a virtual device: a device, or null with errno set when the path is
// a device the board serves but the open fails. *served tells whether the
// path is one of the board's devices at all.
std::shared_ptr<VirtualDevice> openVirtualDevice(const std::string& path, int flags, bool* served);

} // namespace sim
