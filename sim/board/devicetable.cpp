// The one table of the board's virtual devices.
#include "devicetable.h"

#include "board.h"
#include "cameradevice.h"
#include "displaydevice.h"
#include "distancedevice.h"
#include "faults.h"
#include "imudevice.h"
#include "iondevice.h"
#include "irleddevice.h"
#include "pagemapfile.h"

#include <cerrno>

namespace sim {
namespace {

using Factory = std::shared_ptr<VirtualDevice> (*)(int flags);

// One device path: how to make its device, and which fault makes the open fail with which errno.
struct Entry {
    const char* path;
    const char* openFault; // fault name that makes the open fail
    int openErrno;
    Factory make;
};

// Gives each device class's constructor the one plain function type that Factory names, so that
// the table can hold it.
template <typename Device> std::shared_ptr<VirtualDevice> make(int flags)
{
    return std::make_shared<Device>(flags);
}

// Both distance sensors share one class and one steering file, but each has its own open fault, so
// either can be absent alone.
const Entry kDevices[] = {
    {"/dev/video0", fault::kCameraOpen, ENODEV, make<CameraDevice>},
    {"/dev/ion", fault::kIonOpen, ENODEV, make<IonDevice>},
    {"/proc/self/pagemap", fault::kPagemap, EACCES, make<PagemapFile>},
    {"/dev/irled", fault::kIrled, ENODEV, make<IrLedDevice>},
    {"/dev/disp", fault::kDisp, ENODEV, make<DisplayDevice>},
    {"/dev/qmi8658", fault::kImu, ENODEV, make<ImuDevice>},
    {"/dev/vl53l1", fault::kVl53l1, ENOENT, make<DistanceDevice>},
    {"/dev/vl53l0x", fault::kVl53l0x, ENOENT, make<DistanceDevice>},
};

} // namespace

// The path must match an entry exactly; otherwise *served is false and errno is left untouched.
std::shared_ptr<VirtualDevice> openVirtualDevice(const std::string& path, int flags, bool* served)
{
    for (const Entry& e : kDevices) {
        if (path != e.path) {
            continue;
        }
        *served = true;
        if (e.openFault[0] != '\0' && faultActive(e.openFault)) {
            errno = e.openErrno;
            return nullptr;
        }
        return e.make(flags);
    }
    *served = false;
    return nullptr;
}

} // namespace sim
