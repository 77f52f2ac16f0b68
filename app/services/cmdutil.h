#pragma once
// CmdUtil: the program's one gateway to outside programs: wpa_cli on wlan0,
// the DHCP client, poweroff and reboot, and the outside mailer. Every call
// starts its own process, blocks until it exits and returns what it wrote to
// standard output. Programs get their arguments apart, never through a shell.
// The instance holds no mutable state, so the GUI thread and DeviceThread may
// use it at the same time.

#include <QObject>
#include <QString>
#include <QStringList>

class CmdUtil : public QObject {
    Q_OBJECT

public:
    explicit CmdUtil(QObject* parent = nullptr);
    ~CmdUtil() override;

    // Runs a fixed command line (split at blanks; no user text) and returns
    // its standard output, or an empty text when it cannot be started.
    QString sendCommand(const QString& commandLine) const;
    // The same with the program and its arguments given apart.
    QString sendCommand(const QString& program, QStringList& arguments) const;
    // A fixed command line that may not run longer than timeoutMs: a program
    // still running then is killed, and what it wrote so far is returned.
    QString sendCommand(const QString& commandLine, int timeoutMs) const;
    // wpa_cli with the given arguments; at most the first 128 bytes of its
    // standard output, read as Latin-1; empty when it cannot be started or
    // writes nothing.
    QString sendCommand2(const QStringList& arguments) const;

    QString poweroff() const;
    QString reboot() const;

    QString wireless_scan() const;
    QString wireless_scanresult() const;
    QString wireless_listnetwork() const;
    QString wireless_addnetwork() const;
    QString wireless_setssid(int id, const QString& ssid) const;
    QString wireless_setpsk(int id, const QString& passphrase) const;
    QString wireless_setkeymgmt(int id, const QString& mode) const;
    QString wireless_setpriority(int id, int priority) const;
    // The network's priority as wpa_supplicant holds it (a number alone).
    QString wireless_getpriority(int id) const;
    QString wireless_enablenetwork(int id) const;
    QString wireless_enableallnetwork() const;
    QString wireless_disablenetwork(int id) const;
    QString wireless_removenetwork(int id) const;
    QString wireless_saveconfig() const;
    QString wireless_reconfigure() const;
    QString wireless_getstatus() const;
    QString wireless_getRSSI() const;
    QString wireless_udhcpnetwork() const;
    QString wireless_reassociate() const;
    // Priority 10 for this network and 1 for every other saved one, all
    // enabled, the configuration saved, and wpa_supplicant told to select
    // again; "OK" when the save and the new selection were taken.
    QString wireless_selectnetwork(int id) const;
    // Whether wpa_supplicant reports the association as completed.
    bool wireless_is_connected() const;

    // Largest answer sendCommand2 returns, in bytes.
    static constexpr int kShortAnswerBytes = 128;
    // Longest the DHCP client may run: its own retries end after about
    // 15 s, and a client that hangs must not stop DeviceThread for good.
    static constexpr int kDhcpBoundMs = 30000;

private:
    QString runProgram(const QString& program, const QStringList& arguments, int timeoutMs) const;
    QString setNetworkValue(int id, const char* key, const QString& value) const;

    const QString m_strPoweroff;
    const QString m_strReboot;
    const QString m_strScan;
    const QString m_strScanResult;
    const QString m_strListNetwork;
    const QString m_strAddNetwork;
    const QString m_strSetSsid;
    const QString m_strSetPsk;
    const QString m_strSetKeyMgmt;
    const QString m_strSetPriority;
    const QString m_strGetNetwork;
    const QString m_strEnableNetwork;
    const QString m_strDisableNetwork;
    const QString m_strRemoveNetwork;
    const QString m_strSaveConfig;
    // The "reconfigure" step saves wpa_supplicant's configuration: it is the
    // save_config line on purpose.
    const QString m_strReconfigure;
    // Makes wpa_supplicant pick the best enabled network again: neither new
    // priorities nor a save make it leave the network it is on.
    const QString m_strReassociate;
    const QString m_strStatus;
    const QString m_strSignalPoll;
    // Without -n the DHCP client retries for ever on a network that gives no
    // lease; with it, it gives up after 5 discovers 3 s apart.
    static constexpr const char* m_szUdhcpc = "udhcpc -i wlan0 -q -n -t 5 -T 3";
};

extern CmdUtil* g_pCmdUtil;
