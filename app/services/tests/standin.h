#pragma once
// Test helpers: a board root of its own for the test program, a Qt core
// application for the event loops, trace capture, and the loopback stand-in
// servers started as child processes on free ports.

#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace testing_support {

// Sets VORNAK_ROOT to a fresh directory (once per test program) and returns
// it; creates the QCoreApplication.
const QString& boardRoot();

// Every trace line written while a TraceCapture lives.
class TraceCapture {
public:
    TraceCapture();
    ~TraceCapture();
    QString all() const;
    bool contains(const QString& text) const { return all().contains(text); }
};

// One stand-in server (python script in sim/servers) on loopback.
class StandIn {
public:
    // script: file name in sim/servers; args: its arguments without the
    // port options. Waits until it listens.
    StandIn(const QString& script, QStringList args);
    ~StandIn();
    // The port(s) it announced.
    QString portText() const { return m_portText; }
    int port() const { return m_portText.section(QLatin1Char(' '), 0, 0).toInt(); }
    int secondPort() const { return m_portText.section(QLatin1Char(' '), 1, 1).toInt(); }
    // Lines of its request record (JSON, one a request).
    QStringList records() const;
    QString dir() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_portText;
};

QString serversDir();
QString python();
// Writes DIR/app/CAMCFG/deploy.ini (mode 0600).
void writeDeployIni(const QByteArray& text);
// Writes a file under the board root (device path).
void writeBoardFile(const QString& devicePath, const QByteArray& bytes);
QByteArray readBoardFile(const QString& devicePath);

} // namespace testing_support
