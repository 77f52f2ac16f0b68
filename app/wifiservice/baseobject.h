#pragma once
// What the Wi-Fi control service shares with its worker threads: the two
// wrappers, the association the DHCP client last ran for, the two local
// servers and their stored clients.

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;
class systemutil;
class wirelessutil;

class baseobject : public QObject {
    Q_OBJECT

public:
    explicit baseobject(QObject* parent = nullptr);
    ~baseobject() override;

    wirelessutil* m_pWireless = nullptr;
    systemutil* m_pSystem = nullptr;
    // Touched by the status poller alone.
    QString m_strDhcpSsid;
    QString m_strDhcpBssid;
    QLocalServer* m_pCurrentServer = nullptr;
    QLocalServer* m_pConnectServer = nullptr;
    QLocalSocket* m_pCurrentClient = nullptr;
    QLocalSocket* m_pConnectClient = nullptr;
};
