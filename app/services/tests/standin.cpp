#include "standin.h"

#include "platform/sys.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QThread>

#include <cstdlib>
#include <stdexcept>

namespace testing_support {
namespace {

QMutex g_traceLock;
QString g_traces;
// Counts live TraceCapture objects. Only the step from 0 to 1 clears the text and installs the
// handler, and only the step back to 0 restores the old one, so a nested capture adds to the same
// text.
int g_captures = 0;
QtMessageHandler g_previous = nullptr;

void captureMessage(QtMsgType type, const QMessageLogContext& ctx, const QString& msg)
{
    {
        QMutexLocker lock(&g_traceLock);
        if (g_captures > 0) {
            g_traces += msg + QLatin1Char('\n');
        }
    }
    // Called with the lock released: QMutex is not recursive, so a previous handler that asked for
    // the captured text would otherwise block forever.
    if (g_previous != nullptr) {
        g_previous(type, ctx, msg);
    }
}

} // namespace

const QString& boardRoot()
{
    static QTemporaryDir dir;
    static const QString root = [] {
        qputenv("VORNAK_ROOT", dir.path().toLocal8Bit());
        // QCoreApplication keeps references to argc and argv, so they must live as long as it
        // does.
        static int argc = 1;
        static char name[] = "services_test";
        static char* argv[] = {name, nullptr};
        // Lives as long as the test process.
        static auto* const app = new QCoreApplication(argc, argv);
        Q_UNUSED(app);
        return dir.path();
    }();
    return root;
}

TraceCapture::TraceCapture()
{
    QMutexLocker lock(&g_traceLock);
    if (g_captures++ == 0) {
        g_traces.clear();
        g_previous = qInstallMessageHandler(captureMessage);
    }
}

TraceCapture::~TraceCapture()
{
    QMutexLocker lock(&g_traceLock);
    if (--g_captures == 0) {
        qInstallMessageHandler(g_previous);
    }
}

QString TraceCapture::all() const
{
    QMutexLocker lock(&g_traceLock);
    return g_traces;
}

QString serversDir()
{
    return QStringLiteral(VORNAK_SERVERS_DIR);
}
QString python()
{
    return QStringLiteral(VORNAK_PYTHON3);
}

StandIn::StandIn(const QString& script, QStringList args)
{
    const QString portFile = m_dir.filePath(QStringLiteral("port"));
    args << QStringLiteral("--port-file") << portFile;
    if (!script.startsWith(QLatin1String("mail"))) {
        args << QStringLiteral("--port") << QStringLiteral("0") << QStringLiteral("--record")
             << m_dir.filePath(QStringLiteral("record"));
    }
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(python(), QStringList{serversDir() + QLatin1Char('/') + script} + args);
    QDeadlineTimer deadline(20000);
    while (!QFileInfo::exists(portFile)) {
        if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning) {
            throw std::runtime_error("stand-in did not start: " + script.toStdString());
        }
        // Serves as the pause between looks at the file and lets QProcess notice an early exit,
        // which then ends the loop with an exception before the 20 seconds are up.
        m_process.waitForReadyRead(50);
    }
    QFile f(portFile);
    f.open(QIODevice::ReadOnly);
    m_portText = QString::fromLatin1(f.readAll()).trimmed();
}

StandIn::~StandIn()
{
    m_process.kill();
    m_process.waitForFinished(5000);
}

QStringList StandIn::records() const
{
    QFile f(m_dir.filePath(QStringLiteral("record")));
    if (!f.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void writeBoardFile(const QString& devicePath, const QByteArray& bytes)
{
    const QString path = QString::fromStdString(plat::hostPath(devicePath.toStdString()));
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        throw std::runtime_error("cannot write " + path.toStdString());
    }
    f.write(bytes);
}

QByteArray readBoardFile(const QString& devicePath)
{
    QFile f(QString::fromStdString(plat::hostPath(devicePath.toStdString())));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeDeployIni(const QByteArray& text)
{
    const QString device = QString::fromStdString(plat::appDir()) + "/CAMCFG/deploy.ini";
    writeBoardFile(device, text);
    // The file holds secrets, so only its owner may read or write it.
    QFile::setPermissions(QString::fromStdString(plat::hostPath(device.toStdString())),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace testing_support
