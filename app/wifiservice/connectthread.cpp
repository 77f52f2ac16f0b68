#include "wifiservice/connectthread.h"

#include "wifiservice/baseobject.h"
#include "wifiservice/wifitext.h"
#include "wifiservice/wirelessutil.h"

#include "services/wpatables.h"

#include <QDebug>

#include <algorithm>
#include <cstddef>

namespace {
constexpr int kJoinPolls = 15;
constexpr unsigned long kJoinPollMs = 1000;

QByteArray latin(const QString& s)
{
    return s.toLatin1();
}

// How many networks listed before position `index` carry its SSID.
int occurrenceAt(const std::vector<wpa::SavedNetwork>& nets, std::size_t index)
{
    return static_cast<int>(
        std::count_if(nets.begin(), nets.begin() + static_cast<std::ptrdiff_t>(index),
                      [&](const wpa::SavedNetwork& n) { return n.ssid == nets[index].ssid; }));
}

// The id of the network listed as the `occurrence`th with this SSID, or -1.
int listedId(const QString& listAnswer, const QString& ssid, int occurrence)
{
    int seen = 0;
    for (const wpa::SavedNetwork& n : wpa::parseSavedNetworks(listAnswer)) {
        if (n.ssid == ssid && seen++ == occurrence) {
            return n.id;
        }
    }
    return -1;
}
} // namespace

connectthread::connectthread(baseobject* owner, const QString& command, const QString& ssid,
                             const QString& passphrase)
    : QThread(nullptr), m_pOwner(owner), m_strCommand(command), m_strSsid(ssid),
      m_strPsk(passphrase)
{
    qDebug("connectthread new ++");
    qDebug("connectthread new -- [%s] [%s] [%s]", m_strCommand.toLocal8Bit().constData(),
           m_strSsid.toLocal8Bit().constData(), wifitext::passphraseMask().toLatin1().constData());
}

void connectthread::stop()
{
    qDebug("connectthread stop ++");
    m_bRunning = false;
    qDebug("connectthread stop --");
}

void connectthread::waitForExit()
{
    wait();
    m_end.join();
}

void connectthread::run()
{
    m_end.arm();
    qDebug("connectthread ++");
    if (m_strCommand == QLatin1String("A")) {
        addSecured();
    } else if (m_strCommand == QLatin1String("O")) {
        addOpen();
    } else if (m_strCommand == QLatin1String("H")) {
        selectSaved();
    } else if (m_strCommand == QLatin1String("D")) {
        deleteSaved();
    }
    m_bRunning = true;
    qDebug("connectthread--");
}

int connectthread::findSsid() const
{
    const QByteArray cmd = latin(m_strCommand);
    const QString list = m_pOwner->m_pWireless->wireless_listnetwork();
    const QList<wifitext::ListedNetwork> rows = wifitext::listedNetworks(list);
    if (rows.isEmpty()) {
        return -1;
    }
    for (const wifitext::ListedNetwork& n : rows) {
        qDebug("connectthread %s wireless_listnetwork count ==1== %d %d", cmd.constData(),
               n.lineNumber, n.fieldCount);
        if (n.fieldCount > 2) {
            qDebug("connectthread %s wireless_listnetwork count ==2== [%02d] [%s] [%s]",
                   cmd.constData(), n.lineNumber, n.id.toLocal8Bit().constData(),
                   n.ssid.toLocal8Bit().constData());
        }
    }
    qDebug("connectthread %s wireless_listnetwork count ==3== %d", cmd.constData(),
           static_cast<int>(rows.size()));
    return wifitext::savedNetworkId(rows, m_strSsid);
}

void connectthread::discard(int id, const char* why) const
{
    wirelessutil* w = m_pOwner->m_pWireless;
    const QString removed = wifitext::withoutLineEnds(w->wireless_removenetwork(id));
    const QString saved = wifitext::withoutLineEnds(w->wireless_saveconfig());
    qDebug("connectthread ++ %s %s: removed %d [%s], saved [%s]", latin(m_strCommand).constData(),
           why, id, latin(removed).constData(), latin(saved).constData());
}

connectthread::Before connectthread::before(const QString& listAnswer, int id) const
{
    wirelessutil* w = m_pOwner->m_pWireless;
    Before was;
    const std::vector<wpa::SavedNetwork> nets = wpa::parseSavedNetworks(listAnswer);
    std::size_t own = nets.size();
    for (std::size_t i = 0; i < nets.size(); ++i) {
        Held held;
        held.ssid = nets[i].ssid;
        held.occurrence = occurrenceAt(nets, i);
        if (nets[i].id == id) {
            own = i;
            continue;
        }
        held.priority = w->wireless_getpriority(nets[i].id).trimmed().toInt(&held.known);
        if (!held.known) {
            qDebug("connectthread ++ A no priority for network %d: it cannot be put back",
                   nets[i].id);
        }
        was.networks.push_back(held);
    }
    Held entry;
    if (own < nets.size()) {
        entry.ssid = nets[own].ssid;
        entry.occurrence = occurrenceAt(nets, own);
    } else {
        // Not listed: only its number is known.
        entry.occurrence = -1;
    }
    was.networks.push_back(entry);
    const wpa::Status status = wpa::parseStatus(w->wireless_getstatus());
    if (status.state == QLatin1String("COMPLETED")) {
        was.joinedSsid = status.ssid;
    }
    return was;
}

void connectthread::undo(int id, const Before& before) const
{
    wirelessutil* w = m_pOwner->m_pWireless;
    const QString removed = wifitext::withoutLineEnds(w->wireless_removenetwork(id));
    const QString list = w->wireless_listnetwork();
    for (std::size_t i = 0; i + 1 < before.networks.size(); ++i) {
        const Held& held = before.networks[i];
        const int now = listedId(list, held.ssid, held.occurrence);
        if (held.known && now >= 0) {
            w->wireless_setpriority(now, held.priority);
        }
    }
    const QString saved = wifitext::withoutLineEnds(w->wireless_saveconfig());
    qDebug("connectthread ++ A join failed: removed %d [%s], priorities back, saved [%s]", id,
           latin(removed).constData(), latin(saved).constData());
    if (before.joinedSsid.isEmpty()) {
        return;
    }
    // The refused network left aside, wpa_supplicant chose again by the
    // select step's priorities; the ones put back do not move it.
    const wpa::Status now = wpa::parseStatus(w->wireless_getstatus());
    if (now.state != QLatin1String("COMPLETED") || now.ssid != before.joinedSsid) {
        w->wireless_reassociate();
    }
}

// The traces of the steps that the two joins share.
struct connectthread::AddTraces {
    const char* found;
    const char* notFound;
    const char* added;   // %d id, %s answer
    const char* ssidSet; // %s answer
};

int connectthread::addEntry(const AddTraces& traces, QString* ssidAnswer) const
{
    wirelessutil* w = m_pOwner->m_pWireless;
    if (findSsid() != -1) {
        qDebug("%s", traces.found);
        return -1;
    }
    qDebug("%s", traces.notFound);
    const QString added = w->wireless_addnetwork();
    bool isNumber = false;
    const int id = added.trimmed().toInt(&isNumber);
    qDebug(traces.added, id, latin(added).constData());
    if (!isNumber) {
        // No entry was made: touching network 0 would change another one.
        return -1;
    }
    *ssidAnswer = wifitext::withoutLineEnds(w->wireless_setssid(id, m_strSsid));
    qDebug(traces.ssidSet, latin(*ssidAnswer).constData());
    return id;
}

void connectthread::addSecured()
{
    static const AddTraces kTraces = {
        "connectthread ++ A iSSIDIndex != -1",
        "connectthread ++ A iSSIDIndex == -1",
        "connectthread ++ A iSSIDIndex == -1 wireless_addnetwork %d, [%s]",
        "connectthread ++ A iSSIDIndex == -1 wireless_setssid [%s]",
    };
    wirelessutil* w = m_pOwner->m_pWireless;
    QString ssidAnswer;
    const int id = addEntry(kTraces, &ssidAnswer);
    if (id < 0) {
        return;
    }
    const QString pskAnswer = wifitext::withoutLineEnds(w->wireless_setpsk(id, m_strPsk));
    qDebug("connectthread ++ A iSSIDIndex == -1 wireless_setpsk [%s]",
           latin(pskAnswer).constData());
    if (!wpa::isOk(ssidAnswer) || !wpa::isOk(pskAnswer)) {
        qDebug("connectthread ++ A iSSIDIndex == -1 ==2== [%s] [%s]", latin(ssidAnswer).constData(),
               latin(pskAnswer).constData());
        discard(id, "setting failed");
        return;
    }
    const Before was = before(w->wireless_listnetwork(), id);
    const QString selectAnswer = wifitext::withoutLineEnds(w->wireless_selectnetwork(id));
    qDebug("connectthread ++ A iSSIDIndex == -1 wireless_selectnetwork [%s]",
           latin(selectAnswer).constData());
    // The select step saved and re-read the configuration: the entry may
    // carry another number now.
    const Held& own = was.networks.back();
    const int renumbered = listedId(w->wireless_listnetwork(), own.ssid, own.occurrence);
    const int joinId = renumbered >= 0 ? renumbered : id;
    if (!wpa::isOk(selectAnswer)) {
        qDebug("connectthread ++ A iSSIDIndex == -1 ==1== [%s]", latin(selectAnswer).constData());
        undo(joinId, was);
        return;
    }
    // COMPLETED counts only for this network: a device on another one stays
    // there while wpa_supplicant looks. The states on the way decide nothing;
    // wpa_supplicant leaving the network aside is its refusal.
    wpa::JoinWatch watch(m_strSsid);
    wpa::JoinWatch::Verdict verdict = wpa::JoinWatch::Verdict::Undecided;
    for (int poll = 0; poll < kJoinPolls && verdict == wpa::JoinWatch::Verdict::Undecided; ++poll) {
        QThread::msleep(kJoinPollMs);
        const QString status = w->wireless_getstatus();
        const bool leftAside = wpa::isTempDisabled(w->wireless_listnetwork(), joinId);
        verdict = watch.observe(wifitext::associationStatus(status).state,
                                wpa::parseStatus(status).ssid, leftAside);
    }
    if (verdict == wpa::JoinWatch::Verdict::Undecided) {
        verdict = watch.last();
    }
    if (verdict == wpa::JoinWatch::Verdict::Refused) {
        emit sendconnectstatus(QStringLiteral("4WAY_HANDSHAKE"));
        undo(joinId, was);
        return;
    }
    const QString saveAnswer = wifitext::withoutLineEnds(w->wireless_saveconfig());
    qDebug("connectthread ++ A iSSIDIndex == -1 wireless_saveconfig [%s]",
           latin(saveAnswer).constData());
}

void connectthread::addOpen()
{
    static const AddTraces kTraces = {
        "connectthread ++ O iSSIDIndex != -1",
        "connectthread ++ O iSSIDIndex == -1",
        "connectthread ++ O iSSIDIndex == -1 wireless_addnetwork %d, %s",
        "connectthread ++ O iSSIDIndex == -1 wireless_setssid %s",
    };
    wirelessutil* w = m_pOwner->m_pWireless;
    QString ssidAnswer;
    const int id = addEntry(kTraces, &ssidAnswer);
    if (id < 0) {
        return;
    }
    const QString keyAnswer =
        wifitext::withoutLineEnds(w->wireless_setkeymgmt(id, QStringLiteral("NONE")));
    qDebug("connectthread ++ O iSSIDIndex == -1 wireless_setkeymgmt %s",
           latin(keyAnswer).constData());
    if (!wpa::isOk(ssidAnswer) || !wpa::isOk(keyAnswer)) {
        discard(id, "setting failed");
        return;
    }
    const QString selectAnswer = wifitext::withoutLineEnds(w->wireless_selectnetwork(id));
    qDebug("connectthread ++ O iSSIDIndex == -1 wireless_selectnetwork %s",
           latin(selectAnswer).constData());
    if (!wpa::isOk(selectAnswer)) {
        discard(id, "select failed");
        return;
    }
    const QString saveAnswer = wifitext::withoutLineEnds(w->wireless_saveconfig());
    qDebug("connectthread ++ O iSSIDIndex == -1 wireless_saveconfig %s",
           latin(saveAnswer).constData());
}

void connectthread::selectSaved()
{
    const int id = findSsid();
    if (id == -1) {
        return;
    }
    qDebug("connectthread ++ H iSSIDIndex != -1");
    const QString answer =
        wifitext::withoutLineEnds(m_pOwner->m_pWireless->wireless_selectnetwork(id));
    qDebug("connectthread ++ H iSSIDIndex != -1 wireless_selectnetwork [%s]",
           latin(answer).constData());
}

void connectthread::deleteSaved()
{
    wirelessutil* w = m_pOwner->m_pWireless;
    const int id = findSsid();
    if (id == -1) {
        return;
    }
    qDebug("connectthread ++ D iSSIDIndex != -1");
    const QString removed = wifitext::withoutLineEnds(w->wireless_removenetwork(id));
    qDebug("connectthread ++ D iSSIDIndex != -1 wireless_removenetwork [%s]",
           latin(removed).constData());
    if (wpa::isOk(removed)) {
        const QString saved = wifitext::withoutLineEnds(w->wireless_saveconfig());
        qDebug("connectthread ++ D iSSIDIndex != -1 wireless_saveconfig [%s]",
               latin(saved).constData());
    }
}
