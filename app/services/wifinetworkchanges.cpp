#include "services/wifinetworkchanges.h"

#include "services/cmdutil.h"
#include "services/wpatables.h"

#include <QDebug>
#include <QThread>

WifiNetworkChanges::WifiNetworkChanges(const CmdUtil& cmd, int pollMs)
    : m_cmd(cmd), m_pollMs(pollMs)
{
}

int WifiNetworkChanges::findSaved(const QString& ssid) const
{
    return wpa::findSavedNetwork(m_cmd.wireless_listnetwork(), ssid);
}

bool WifiNetworkChanges::changeSaved(const QString& ssid,
                                     QString (CmdUtil::*change)(int) const) const
{
    const int id = findSaved(ssid);
    if (id < 0 || !wpa::isOk((m_cmd.*change)(id))) {
        return false;
    }
    m_cmd.wireless_saveconfig();
    return true;
}

bool WifiNetworkChanges::switchTo(const QString& ssid) const
{
    return changeSaved(ssid, &CmdUtil::wireless_selectnetwork);
}

bool WifiNetworkChanges::remove(const QString& ssid) const
{
    return changeSaved(ssid, &CmdUtil::wireless_removenetwork);
}

void WifiNetworkChanges::discard(int id) const
{
    // The entry goes, and so does any trace of it in the saved configuration:
    // a half-made entry would block the next try, a wrong passphrase would
    // stay saved.
    m_cmd.wireless_removenetwork(id);
    m_cmd.wireless_saveconfig();
}

WifiNetworkChanges::AddResult WifiNetworkChanges::add(const QString& ssid,
                                                      const QString& passphrase) const
{
    if (findSaved(ssid) >= 0) {
        return AddResult::Failed;
    }
    bool isNumber = false;
    const int id = m_cmd.wireless_addnetwork().trimmed().toInt(&isNumber);
    if (!isNumber || id < 0) {
        // "FAIL" or no answer: there is no new entry, and network 0 is
        // somebody else's.
        qDebug("addWIFI: add_network gave no network id");
        return AddResult::Failed;
    }
    const bool ssidOk = wpa::isOk(m_cmd.wireless_setssid(id, ssid));
    const bool securityOk =
        wpa::isOk(passphrase.isEmpty() ? m_cmd.wireless_setkeymgmt(id, QStringLiteral("NONE"))
                                       : m_cmd.wireless_setpsk(id, passphrase));
    if (!ssidOk || !securityOk) {
        discard(id);
        return AddResult::Failed;
    }
    if (!wpa::isOk(m_cmd.wireless_selectnetwork(id))) {
        discard(id);
        return AddResult::Failed;
    }
    wpa::JoinWatch watch(ssid);
    wpa::JoinWatch::Verdict verdict = wpa::JoinWatch::Verdict::Undecided;
    for (int poll = 0; poll < kJoinPolls && verdict == wpa::JoinWatch::Verdict::Undecided; ++poll) {
        QThread::msleep(static_cast<unsigned long>(m_pollMs));
        const wpa::Status status = wpa::parseStatus(m_cmd.wireless_getstatus());
        verdict = watch.observe(status.state, status.ssid);
    }
    if (verdict == wpa::JoinWatch::Verdict::Undecided) {
        verdict = watch.last();
    }
    if (verdict == wpa::JoinWatch::Verdict::Refused) {
        discard(id);
        return AddResult::JoinFailed;
    }
    // Associated with this network, or still undecided after the last poll:
    // kept as a success.
    m_cmd.wireless_saveconfig();
    return AddResult::Joined;
}
