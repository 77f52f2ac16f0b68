#include "wifiservice/wifiobject.h"

#include "wifiservice/connectthread.h"
#include "wifiservice/currentthread.h"
#include "wifiservice/systemutil.h"
#include "wifiservice/wifitext.h"
#include "wifiservice/wirelessutil.h"

#include <QDebug>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTextStream>

const char* const WifiObject::kCurrentServerName = "CurrentServer";
const char* const WifiObject::kConnectServerName = "ConnectServer";
const char* const WifiObject::kJoinFailedText = "4WAY_HANDSHAKE";

namespace {

QByteArray traceable(const QString& message)
{
    return wifitext::maskedForTrace(message).toUtf8();
}

QString readAllText(QLocalSocket* socket)
{
    QTextStream in(socket);
    return in.readAll();
}

} // namespace

WifiObject::WifiObject(QObject* parent) : baseobject(parent)
{
    m_pWireless = new wirelessutil();
    m_pSystem = new systemutil();

    qDebug("listen ++");
    m_pCurrentServer = new QLocalServer();
    m_pConnectServer = new QLocalServer();
    QLocalServer::removeServer(QLatin1String(kCurrentServerName));
    QLocalServer::removeServer(QLatin1String(kConnectServerName));
    const bool currentListens = m_pCurrentServer->listen(QLatin1String(kCurrentServerName));
    const bool connectListens = m_pConnectServer->listen(QLatin1String(kConnectServerName));
    connect(m_pCurrentServer, &QLocalServer::newConnection, this, &WifiObject::onCurrentConnection);
    connect(m_pConnectServer, &QLocalServer::newConnection, this, &WifiObject::onConnectConnection);
    qDebug("listen -- %d %d", currentListens ? 1 : 0, connectListens ? 1 : 0);

    m_pCurrentThread = new currentthread(this);
    connect(m_pCurrentThread, &currentthread::sendcurrentstatus, this,
            &WifiObject::receivecurrentstatus);
    m_pCurrentThread->start(QThread::InheritPriority);
}

WifiObject::~WifiObject()
{
    m_pCurrentThread->stop();
    m_pCurrentThread->waitForExit();
    delete m_pCurrentThread;
    for (connectthread* worker : m_workers) {
        worker->waitForExit();
        delete worker;
    }
    m_workers.clear();
    m_pConnectThread = nullptr;
    delete m_pCurrentServer;
    delete m_pConnectServer;
    delete m_pWireless;
    delete m_pSystem;
}

void WifiObject::acceptClient(const char* slot, QLocalServer* server, QLocalSocket** stored,
                              void (WifiObject::*onRead)(), void (WifiObject::*onGone)())
{
    qDebug("%s ++", slot);
    qDebug("%s New Connection", slot);
    qDebug().noquote().nospace() << slot << " listen: " << server->serverName();
    QLocalSocket* client = server->nextPendingConnection();
    if (client != nullptr) {
        // The newest client takes over; an earlier one stays connected and
        // may still send.
        *stored = client;
        connect(client, &QLocalSocket::readyRead, this, onRead);
        connect(client, &QLocalSocket::disconnected, this, onGone);
    }
    qDebug("%s --", slot);
}

void WifiObject::onCurrentConnection()
{
    acceptClient("onCurrentConnection", m_pCurrentServer, &m_pCurrentClient,
                 &WifiObject::onCurrentRead, &WifiObject::onCurrentDisconnect);
}

void WifiObject::onConnectConnection()
{
    acceptClient("onConnectConnection", m_pConnectServer, &m_pConnectClient,
                 &WifiObject::onConnectRead, &WifiObject::onConnectDisconnect);
}

void WifiObject::onCurrentRead()
{
    qDebug("onCurrentRead ++");
    auto* socket = qobject_cast<QLocalSocket*>(sender());
    if (socket == nullptr) {
        return;
    }
    const QString text = readAllText(socket);
    qDebug("onCurrentRead Read Data From Client:%s", text.toUtf8().constData());
}

void WifiObject::onConnectRead()
{
    qDebug("onConnectRead ++");
    auto* socket = qobject_cast<QLocalSocket*>(sender());
    if (socket == nullptr) {
        return;
    }
    const QString text = readAllText(socket);
    qDebug("onConnectRead Read Data From Client:%s", traceable(text).constData());

    using Kind = wifitext::ServiceCommand::Kind;
    const wifitext::ServiceCommand cmd = wifitext::parseCommand(text);
    switch (cmd.kind) {
    case Kind::AddSecured:
    case Kind::AddOpen:
    case Kind::Select:
    case Kind::Delete:
        startWorker(cmd.letter, cmd.ssid, cmd.passphrase);
        break;
    case Kind::PowerOff:
        m_pSystem->system_poweroff();
        break;
    case Kind::Reboot:
        m_pSystem->system_reboot();
        break;
    case Kind::None:
        qDebug("onConnectRead no command carried out");
        break;
    }
    qDebug("onConnectRead Read Data From Client:%s", traceable(text).constData());
}

void WifiObject::startWorker(const QString& command, const QString& ssid, const QString& passphrase)
{
    auto* worker = new connectthread(this, command, ssid, passphrase);
    m_pConnectThread = worker;
    m_workers.append(worker);
    connect(worker, &connectthread::sendconnectstatus, this, &WifiObject::receiveconnectstatus);
    connect(worker, &QThread::finished, this, [this, worker] { workerFinished(worker); });
    worker->start(QThread::InheritPriority);
}

void WifiObject::workerFinished(connectthread* worker)
{
    if (!m_workers.removeOne(worker)) {
        return;
    }
    if (m_pConnectThread == worker) {
        m_pConnectThread = nullptr;
    }
    // finished is emitted just before the thread ends: let it end first.
    worker->waitForExit();
    delete worker;
}

void WifiObject::releaseClient(const char* slot, QLocalSocket** stored)
{
    qDebug("%s ++", slot);
    // The socket that left, which need not be the stored one.
    auto* socket = qobject_cast<QLocalSocket*>(sender());
    if (socket != nullptr) {
        if (socket == *stored) {
            *stored = nullptr;
        }
        socket->deleteLater();
    }
    qDebug("%s ++", slot);
}

void WifiObject::onCurrentDisconnect()
{
    releaseClient("onCurrentDisconnect", &m_pCurrentClient);
}

void WifiObject::onConnectDisconnect()
{
    releaseClient("onConnectDisconnect", &m_pConnectClient);
}

void WifiObject::receivecurrentstatus(const QString& text)
{
    const qsizetype bar = text.indexOf(QLatin1Char('|'));
    if (bar < 0 || text.left(bar) != QLatin1String("CURRENT")) {
        return;
    }
    if (m_pCurrentClient != nullptr) {
        m_pCurrentClient->write(text.mid(bar + 1).toUtf8());
    }
}

void WifiObject::receiveconnectstatus(const QString& text)
{
    if (m_pConnectClient != nullptr) {
        m_pConnectClient->write(text.toUtf8());
    }
}
