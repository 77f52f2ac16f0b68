#include "servicetestkit.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace servicetest {
namespace {

QMutex g_traceLock;
QStringList g_traces;
std::string g_socketDir;

void removeSocketDir()
{
    std::error_code ignored;
    std::filesystem::remove_all(g_socketDir, ignored);
}

void captureTrace(QtMsgType, const QMessageLogContext&, const QString& text)
{
    {
        const QMutexLocker guard(&g_traceLock);
        g_traces << text;
    }
    if (std::getenv("WIFISERVICE_TEST_TRACE") != nullptr) {
        std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    }
}

} // namespace

void ensureApplication()
{
    if (QCoreApplication::instance() != nullptr) {
        return;
    }
    // Local sockets live in the temporary directory: one of our own keeps
    // tests that run at the same time apart.
    char tmpl[] = "/tmp/wifiservice-sockets-XXXXXX";
    if (const char* dir = ::mkdtemp(tmpl)) {
        ::setenv("TMPDIR", dir, 1);
        g_socketDir = dir;
        std::atexit(removeSocketDir);
    }
    static int argc = 1;
    static char name[] = "wifiservice_test";
    static char* argv[] = {name, nullptr};
    // Lives as long as the test program.
    static QCoreApplication* const application = new QCoreApplication(argc, argv);
    Q_UNUSED(application);
    qInstallMessageHandler(captureTrace);
}

QStringList traces()
{
    const QMutexLocker guard(&g_traceLock);
    return g_traces;
}

void clearTraces()
{
    const QMutexLocker guard(&g_traceLock);
    g_traces.clear();
}

int traceCount(const QString& line)
{
    const QMutexLocker guard(&g_traceLock);
    return static_cast<int>(g_traces.count(line));
}

bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > limit.count()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ::usleep(5000);
    }
    return true;
}

Client::Client(const QString& serverName)
{
    QObject::connect(&m_socket, &QLocalSocket::readyRead,
                     [this] { m_received += m_socket.readAll(); });
    m_socket.connectToServer(serverName);
    waitFor([this] { return connected(); }, std::chrono::seconds(5));
}

void Client::send(const QByteArray& message)
{
    m_socket.write(message);
    m_socket.flush();
}

QByteArray Client::received()
{
    QCoreApplication::processEvents();
    return m_received;
}

void Client::disconnect()
{
    m_socket.disconnectFromServer();
}

} // namespace servicetest
