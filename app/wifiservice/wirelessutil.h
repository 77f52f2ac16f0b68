#pragma once
// The wpa_cli and DHCP wrappers of the Wi-Fi control service. Each operation
// runs one program, reads a bounded block of its standard output and answers
// it decoded as Latin-1, or an empty text when the program could not be
// started or wrote nothing. The object keeps no mutable state: the poller and
// any number of join workers call it at the same time.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <cstddef>

class wirelessutil : public QObject {
    Q_OBJECT

public:
    explicit wirelessutil(QObject* parent = nullptr);

    QString wireless_scan() const;
    QString wireless_scanresult() const;
    QString wireless_listnetwork() const;
    QString wireless_addnetwork() const;
    QString wireless_setssid(int id, const QString& ssid) const;
    QString wireless_setpsk(int id, const QString& passphrase) const;
    QString wireless_setkeymgmt(int id, const QString& mode) const;
    QString wireless_setpriority(int id, int priority) const;
    QString wireless_enablenetwork(int id) const;
    QString wireless_enableallnetwork() const;
    QString wireless_disablenetwork(int id) const;
    QString wireless_removenetwork(int id) const;
    QString wireless_saveconfig() const;
    QString wireless_reconfigure() const;
    QString wireless_getstatus() const;
    QString wireless_udhcpnetwork() const;
    // The network's priority as wpa_supplicant holds it ("FAIL" when none).
    QString wireless_getpriority(int id) const;
    // Makes wpa_supplicant choose a network again, the one it is on included.
    QString wireless_reassociate() const;
    // Gives the network priority 10 and every other saved one priority 1,
    // enables them all, saves the configuration and makes wpa_supplicant
    // re-read it. Answers the reconfigure step's answer.
    QString wireless_selectnetwork(int id) const;

    static constexpr std::size_t kReadLimit = 512;
    static constexpr std::size_t kScanResultReadLimit = 4096;
    // wpa_cli answers at most this much: the saved networks are read whole,
    // so that the last one (a join's new entry) and its flags are never cut.
    static constexpr std::size_t kListNetworkReadLimit = 4096;

private:
    const QByteArray m_strScan;
    const QByteArray m_strScanResult;
    const QByteArray m_strListNetwork;
    const QByteArray m_strAddNetwork;
    const QByteArray m_strSetSsid;
    const QByteArray m_strSetPsk;
    const QByteArray m_strSetKeyMgmt;
    const QByteArray m_strSetPriority;
    const QByteArray m_strEnableNetwork;
    const QByteArray m_strDisableNetwork;
    const QByteArray m_strRemoveNetwork;
    const QByteArray m_strSaveConfig;
    const QByteArray m_strReconfigure;
    const QByteArray m_strStatus;
    const QByteArray m_strDhcp;
    const QByteArray m_strGetNetwork;
    const QByteArray m_strReassociate;
};
