/*
 * Turns the panel-switch ioctl into a change of the shared displayOn flag and a line in the event
 * log.
 */
#include "displaydevice.h"

#include "board.h"
#include "faults.h"
#include "platform/disp.h"

#include <cerrno>

namespace sim {

DisplayDevice::DisplayDevice(int /*flags*/) {}

int DisplayDevice::ioctl(unsigned long request, void* arg)
{
    if (request != kDispCmdDeviceSwitch) {
        errno = ENOTTY;
        return -1;
    }
    if (arg == nullptr) {
        errno = EFAULT;
        return -1;
    }
    const auto* args = static_cast<const DispSwitchArgs*>(arg);
    if (args->screen != 0 || args->outputType > kDispOutputLcd) {
        errno = EINVAL;
        return -1;
    }
    // Checked before the flag changes, so a failed switch leaves the panel's state and the log
    // alone.
    if (faultActive(fault::kDispIoctl)) {
        errno = EIO;
        return -1;
    }
    const bool on = args->outputType == kDispOutputLcd;
    boardState().displayOn = on;
    logEvent(on ? "disp on" : "disp off");
    return 0;
}

} // namespace sim
