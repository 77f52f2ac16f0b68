// DeviceThread's steps in the product: GData's Wi-Fi, time and version
// operations.
#include "core/devicesteps.h"
#include "core/devicethread.h"
#include "core/gdata.h"

namespace {

// The class holds no state: each step goes straight to the global g_pData, which must be set
// before the first step runs.
class GDataDeviceSteps : public DeviceSteps {
public:
    QString refreshWifi() override { return g_pData->getWIFIInfo(); }
    void refreshRssi() override { g_pData->getRSSI(); }
    void syncTime() override { g_pData->timerInternetTime(); }
    void checkVersion() override { g_pData->timerVersionCheck(); }
};

} // namespace

std::unique_ptr<DeviceSteps> gdataDeviceSteps()
{
    return std::make_unique<GDataDeviceSteps>();
}

// Delegates to the constructor that takes the steps.
DeviceThread::DeviceThread(QObject* parent) : DeviceThread(gdataDeviceSteps(), parent) {}
