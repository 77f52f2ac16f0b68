#pragma once
// What the service's socket tests share: an application object, a private
// directory for the local sockets, captured trace lines and waiting on a
// condition while the event loop runs.

#include <QByteArray>
#include <QCoreApplication>
#include <QLocalSocket>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

namespace servicetest {

// Creates the application once and points the local sockets at a directory
// of this process.
void ensureApplication();

// Every trace line since the last clearTraces().
QStringList traces();
void clearTraces();
int traceCount(const QString& line);

// Runs the event loop until the condition holds or the time is up. The limit
// only ends a wait that is failing: a join worker polls wpa_cli for up to 15
// seconds and each poll starts a program, which on a loaded machine takes far
// longer than on a quiet one.
bool waitFor(const std::function<bool()>& condition,
             std::chrono::milliseconds limit = std::chrono::seconds(120));

// A client of one of the service's sockets; collects what it receives.
class Client {
public:
    explicit Client(const QString& serverName);
    bool connected() const { return m_socket.state() == QLocalSocket::ConnectedState; }
    void send(const QByteArray& message);
    QByteArray received();
    void disconnect();

private:
    QLocalSocket m_socket;
    QByteArray m_received;
};

} // namespace servicetest
