#pragma once
// A stand-in wpa_cli for the service's tests, written into a temporary
// directory that the board's program lookup is pointed at. It keeps a running
// and a saved list of networks (reconfigure drops what was not saved, as the
// real wpa_supplicant does), answers in wpa_cli's table forms, and logs every
// argument list it was started with, one JSON array a line.

#include <QByteArray>
#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>

class FakeBoard {
public:
    FakeBoard();
    ~FakeBoard();
    FakeBoard(const FakeBoard&) = delete;
    FakeBoard& operator=(const FakeBoard&) = delete;

    const QString& dir() const { return m_dir; }

    // Networks as wpa_supplicant holds them, "id\tssid" or
    // "id\tssid\tpriority" each; both lists.
    void setNetworks(const QStringList& running, const QStringList& saved);
    // What status reports as wpa_state.
    void setJoinState(const QString& state);
    // What status reports, one {state, ssid} a call; the last one stays.
    void setJoinPolls(const QList<QStringList>& polls);
    // Networks that list_network shows left aside after a refused join
    // ([TEMP-DISABLED]), by SSID.
    void setRefused(const QStringList& ssids);
    // The scan_result answer's body lines.
    void setScanLines(const QStringList& lines);

    QStringList runningSsids() const;
    QStringList savedSsids() const;
    // "ssid=priority" for each saved network, in order.
    QStringList savedPriorities() const;

    // Every wpa_cli argument list so far (after "-i wlan0"), in order.
    QList<QStringList> wpaCalls() const;
    // Only the calls whose first word is one of these.
    QList<QStringList> wpaCalls(const QStringList& verbs) const;
    // The other programs started, in order ("poweroff", "reboot", "udhcpc").
    QStringList programCalls() const;

private:
    QString m_dir;
};
