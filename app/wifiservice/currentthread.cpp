#include "wifiservice/currentthread.h"

#include "wifiservice/baseobject.h"
#include "wifiservice/wifitext.h"
#include "wifiservice/wirelessutil.h"

#include <QDebug>

std::atomic<bool> enable_scan_wifi{true};
std::mutex wifi_scan_mutex;

namespace {
using std::chrono::milliseconds;
constexpr milliseconds kScanDisabledPause{1000};
constexpr milliseconds kBeforeScan{100};
constexpr milliseconds kScanSettle{10000};
constexpr milliseconds kAfterDhcp{3000};
} // namespace

currentthread::currentthread(baseobject* owner) : QThread(nullptr), m_pOwner(owner) {}

void currentthread::stop()
{
    {
        const std::lock_guard<std::mutex> guard(m_pauseLock);
        m_bRunning = false;
    }
    m_pauseWake.notify_all();
}

bool currentthread::pause(milliseconds length)
{
    std::unique_lock<std::mutex> lock(m_pauseLock);
    return !m_pauseWake.wait_for(lock, length, [this] { return !m_bRunning.load(); });
}

void currentthread::waitForExit()
{
    wait();
    m_end.join();
}

void currentthread::run()
{
    m_end.arm();
    for (;;) {
        if (!m_bRunning) {
            m_bRunning = true;
            return;
        }
        pollOnce();
    }
}

void currentthread::pollOnce()
{
    wirelessutil* wireless = m_pOwner->m_pWireless;
    if (!enable_scan_wifi) {
        if (pause(kScanDisabledPause)) {
            wireless->wireless_scanresult();
        }
        return;
    }
    if (!pause(kBeforeScan)) {
        return;
    }
    {
        const std::lock_guard<std::mutex> guard(wifi_scan_mutex);
        qDebug("wireless_scan\n");
        wireless->wireless_scan();
    }
    if (!pause(kScanSettle) || !enable_scan_wifi) {
        return;
    }
    const QString scan = wireless->wireless_scanresult();
    const QString status = wireless->wireless_getstatus();
    const QString list = wireless->wireless_listnetwork();

    const wifitext::AssociationStatus s = wifitext::associationStatus(status);
    if (s.state == QLatin1String("COMPLETED") &&
        (s.bssid != m_pOwner->m_strDhcpBssid || s.ssid != m_pOwner->m_strDhcpSsid)) {
        wireless->wireless_udhcpnetwork();
        m_pOwner->m_strDhcpBssid = s.bssid;
        m_pOwner->m_strDhcpSsid = s.ssid;
        pause(kAfterDhcp);
    }
    if (!scan.isEmpty() && !status.isEmpty() && !list.isEmpty()) {
        emit sendcurrentstatus(QStringLiteral("CURRENT|") + scan + QLatin1Char(',') + status +
                               QLatin1Char(',') + list);
    }
    qDebug("wireless_scan  end\n");
}
