#pragma once
// The local Wi-Fi and power control service. It listens on two local
// sockets: "CurrentServer", on which it pushes the raw Wi-Fi state after
// every pass of its status poller, and "ConnectServer", on which it takes
// the text commands A, O, H, D (Wi-Fi, carried out by one worker thread each)
// and P (poweroff or reboot, at once). All slots run on the thread that owns
// the object; its event loop must run.

#include "wifiservice/baseobject.h"

#include <QList>
#include <QPointer>

class connectthread;
class currentthread;

class WifiObject : public baseobject {
    Q_OBJECT

public:
    explicit WifiObject(QObject* parent = nullptr);
    // Stops the poller and waits for it and for every worker still running.
    ~WifiObject() override;

    static const char* const kCurrentServerName;
    static const char* const kConnectServerName;
    static const char* const kJoinFailedText;

public slots:
    void onCurrentConnection();
    void onConnectConnection();
    void onCurrentRead();
    void onConnectRead();
    void onCurrentDisconnect();
    void onConnectDisconnect();
    void receivecurrentstatus(const QString& text);
    void receiveconnectstatus(const QString& text);

private:
    // Takes the server's next pending connection as its stored client.
    void acceptClient(const char* slot, QLocalServer* server, QLocalSocket** stored,
                      void (WifiObject::*onRead)(), void (WifiObject::*onGone)());
    // Releases the socket that sent disconnected(), and forgets it when it
    // was the stored client.
    void releaseClient(const char* slot, QLocalSocket** stored);
    void startWorker(const QString& command, const QString& ssid, const QString& passphrase);
    // Forgets and releases a worker that has finished.
    void workerFinished(connectthread* worker);

    currentthread* m_pCurrentThread = nullptr;
    connectthread* m_pConnectThread = nullptr;
    QList<connectthread*> m_workers; // started and not yet finished
};
