/*
 * Runs the network steps in turn while no capture is under way; the state is checked only between
 * passes, so a pass once begun runs to its end.
 */
#include "core/devicethread.h"

#include "core/devicesteps.h"
#include "core/gdata.h"

namespace {
constexpr int kIdlePollMs = 100;
constexpr int kPassMs = 1000;
} // namespace

DeviceThread::DeviceThread(std::unique_ptr<DeviceSteps> steps, QObject* parent)
    : QThread(parent), m_steps(std::move(steps))
{
}

DeviceThread::~DeviceThread() = default;

void DeviceThread::run()
{
    while (!isInterruptionRequested()) {
        if (g_pData->m_nCaptureState != static_cast<int>(CaptureState::Idle)) {
            msleep(kIdlePollMs);
            continue;
        }
        // Reads and clears the request in one step, so one raised during refreshWifi survives for
        // the next pass.
        if (g_pData->m_bWifiRefresh.exchange(false)) {
            const QString lists = m_steps->refreshWifi();
            if (!lists.isEmpty()) {
                emit device_thread_signal(lists);
                msleep(kPassMs);
            }
        }
        m_steps->refreshRssi();
        m_steps->syncTime();
        m_steps->checkVersion();
        msleep(kPassMs);
    }
}
