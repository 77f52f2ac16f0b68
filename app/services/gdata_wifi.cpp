// GData's Wi-Fi state: the scan list, the association and the saved networks
// read from wpa_cli, the signal strength, and the network changes of the
// Wi-Fi page.
#include "core/gdata.h"

#include "services/cmdutil.h"
#include "services/wifinetworkchanges.h"
#include "services/wpatables.h"

#include <QMutexLocker>

QString GData::SSIDDecode(const QString& raw)
{
    return wpa::unescape(raw);
}

// All three answers must be there before the first is analysed, so a failed query leaves the
// stored lists and the connected name as they were. The caller then gets an empty string.
QString GData::getWIFIInfo()
{
    g_pCmdUtil->wireless_scan();
    QString scanResult = g_pCmdUtil->wireless_scanresult();
    QString status = g_pCmdUtil->wireless_getstatus();
    QString listNetwork = g_pCmdUtil->wireless_listnetwork();
    if (scanResult.isEmpty() || status.isEmpty() || listNetwork.isEmpty()) {
        return {};
    }
    analyseWIFIAPList(listNetwork);
    analyseWIFIStatus(status);
    analyseWIFIResult(scanResult);
    return scanResult + QLatin1Char(',') + status + QLatin1Char(',') + listNetwork;
}

// Builds three parallel lists: index i in each describes the same scan entry. They are filled
// without the lock and stored together under it, so a reader cannot meet lists of different
// lengths.
void GData::analyseWIFIResult(QString& scanResult)
{
    QStringList flags;
    QStringList signal;
    QStringList ssid;
    for (const wpa::ScanEntry& entry : wpa::parseScanResults(scanResult)) {
        flags << entry.flags;
        signal << entry.signal;
        ssid << entry.ssid;
    }
    const QMutexLocker guard(&m_sharedLock);
    m_listScanFlags = flags;
    m_listScanSignal = signal;
    m_listScanSsid = ssid;
}

void GData::analyseWIFIStatus(QString& status)
{
    const wpa::Status parsed = wpa::parseStatus(status);
    const bool completed = parsed.state == QLatin1String("COMPLETED");
    {
        // The block ends the lock before wireless_udhcpnetwork() is called, so that command does
        // not hold up readers of the shared state.
        const QMutexLocker guard(&m_sharedLock);
        m_strConnectedSsid = completed ? parsed.ssid : QString();
    }
    // Both names must match to skip the request: moving to another access point of the same
    // network changes only the bssid and still asks for an address.
    if (!completed || (parsed.bssid == m_strLastBssid && parsed.ssid == m_strLastSsid)) {
        return;
    }
    // A new association (another access point, or another network): ask for
    // an address once. The last association is only DeviceThread's.
    g_pCmdUtil->wireless_udhcpnetwork();
    m_strLastBssid = parsed.bssid;
    m_strLastSsid = parsed.ssid;
}

void GData::analyseWIFIAPList(QString& listNetwork)
{
    QStringList saved;
    for (const wpa::SavedNetwork& net : wpa::parseSavedNetworks(listNetwork)) {
        saved << net.ssid;
    }
    // The list is replaced as a whole, so a network no longer saved drops out with the next query.
    const QMutexLocker guard(&m_sharedLock);
    m_listSavedSsid = saved;
}

bool GData::switchWIFI(const QString& ssid)
{
    return WifiNetworkChanges(*g_pCmdUtil).switchTo(ssid);
}

bool GData::deleteWIFI(const QString& ssid)
{
    return WifiNetworkChanges(*g_pCmdUtil).remove(ssid);
}

bool GData::addWIFI(const QString& ssid, const QString& passphrase)
{
    const WifiNetworkChanges::AddResult result =
        WifiNetworkChanges(*g_pCmdUtil).add(ssid, passphrase);
    // Only JoinFailed raises the refresh flag; other results short of Joined just return false.
    if (result == WifiNetworkChanges::AddResult::JoinFailed) {
        m_bWifiRefresh = true;
    }
    return result == WifiNetworkChanges::AddResult::Joined;
}

void GData::getRSSI()
{
    m_nRssi = wpa::parseSignalPoll(g_pCmdUtil->wireless_getRSSI());
}

// Copies everything under one lock, so the three scan lists belong to the same scan. The connected
// name and the saved list are stored under separate locks and can come from a different query.
GData::WifiLists GData::wifiLists() const
{
    const QMutexLocker guard(&m_sharedLock);
    return {m_listScanFlags, m_listScanSignal, m_listScanSsid, m_strConnectedSsid, m_listSavedSsid};
}
