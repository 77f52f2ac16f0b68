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

WifiNetworkChanges::Before WifiNetworkChanges::before(const QString& listAnswer) const
{
    Before was;
    for (const int n : wpa::savedNetworkIds(listAnswer)) {
        bool isNumber = false;
        const int priority = m_cmd.wireless_getpriority(n).trimmed().toInt(&isNumber);
        if (isNumber) {
            was.priorities.emplace_back(n, priority);
        } else {
            qDebug("addWIFI: no priority for network %d: it cannot be put back", n);
        }
    }
    const wpa::Status status = wpa::parseStatus(m_cmd.wireless_getstatus());
    if (status.state == QLatin1String("COMPLETED")) {
        was.joinedSsid = status.ssid;
    }
    return was;
}

void WifiNetworkChanges::undo(int id, const Before& before) const
{
    m_cmd.wireless_removenetwork(id);
    for (const auto& [n, priority] : before.priorities) {
        m_cmd.wireless_setpriority(n, priority);
    }
    m_cmd.wireless_saveconfig();
    if (before.joinedSsid.isEmpty()) {
        return;
    }
    // Left aside, the refused network made wpa_supplicant choose again, by
    // the priorities of the selection: it may be on its way to a third
    // network. New priorities alone do not make it leave that one.
    const wpa::Status now = wpa::parseStatus(m_cmd.wireless_getstatus());
    if (now.state != QLatin1String("COMPLETED") || now.ssid != before.joinedSsid) {
        m_cmd.wireless_reassociate();
    }
}

WifiNetworkChanges::AddResult WifiNetworkChanges::add(const QString& ssid,
                                                      const QString& passphrase) const
{
    const QString list = m_cmd.wireless_listnetwork();
    if (wpa::findSavedNetwork(list, ssid) >= 0) {
        return AddResult::Failed;
    }
    const Before was = before(list);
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
        undo(id, was);
        return AddResult::Failed;
    }
    wpa::JoinWatch watch(ssid);
    wpa::JoinWatch::Verdict verdict = wpa::JoinWatch::Verdict::Undecided;
    for (int poll = 0; poll < kJoinPolls && verdict == wpa::JoinWatch::Verdict::Undecided; ++poll) {
        QThread::msleep(static_cast<unsigned long>(m_pollMs));
        const wpa::Status status = wpa::parseStatus(m_cmd.wireless_getstatus());
        const bool leftAside = wpa::isTempDisabled(m_cmd.wireless_listnetwork(), id);
        verdict = watch.observe(status.state, status.ssid, leftAside);
    }
    if (verdict == wpa::JoinWatch::Verdict::Undecided) {
        verdict = watch.last();
    }
    if (verdict == wpa::JoinWatch::Verdict::Refused) {
        undo(id, was);
        return AddResult::JoinFailed;
    }
    // Associated with this network, or still undecided after the last poll
    // without wpa_supplicant having refused it: kept as a success.
    m_cmd.wireless_saveconfig();
    return AddResult::Joined;
}
