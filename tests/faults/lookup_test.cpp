// A name lookup that never gets an answer. The mail, analysis and update
// hosts are given by name, and the only name server, a UDP socket on this
// process's own loopback, reads every query and answers none. The process
// runs in mount and network namespaces of its own: a resolv.conf that names
// that server is mounted over /etc/resolv.conf, and no query leaves the
// namespace. The resolver is told to wait far longer than a mail attempt's
// connect time-out or an HTTP request's time-out, so that an attempt that
// waits for the lookup to give up is seen. Where namespaces are not allowed
// the test is skipped and says why.
#include "mountns.h"
#include "rawpeer.h"
#include "standin.h"

#include "core/gdata.h"
#include "platform/mail/smtpclient.h"
#include "services/blockinghttp.h"
#include "services/firmwareupdate.h"
#include "services/mailjob.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

using namespace testing_support;

namespace {

const char* const kMailHost = "mail.clinic.test";
const char* const kAnalysisHost = "analysis.clinic.test";
const char* const kUpdateHost = "update.clinic.test";
// How long the system's resolver waits for the name server: four times the
// mail's connect time-out, nearly seven times an HTTP request's.
constexpr int kResolverSeconds = 20;
constexpr int kHttpTimeoutMs = 3000;

std::string g_noNamespaces; // why the namespaces cannot be had, "" when they are

// Mounts over every file that names where lookups go: a resolv.conf naming
// 127.0.0.1 alone, and an empty directory over the cache daemon's socket,
// where one runs, so that the lookup is the resolver's own.
std::string pointLookupsAtLoopback()
{
    char path[] = "/tmp/lookup-resolv-XXXXXX";
    const int fd = ::mkstemp(path);
    if (fd < 0) {
        return std::string("mkstemp: ") + std::strerror(errno);
    }
    const std::string conf =
        "nameserver 127.0.0.1\noptions timeout:" + std::to_string(kResolverSeconds) +
        " attempts:1\n";
    const bool written = ::write(fd, conf.data(), conf.size()) == static_cast<ssize_t>(conf.size());
    ::close(fd);
    std::string error;
    if (!written) {
        error = "writing resolv.conf";
    } else if (::mount(path, "/etc/resolv.conf", nullptr, MS_BIND, nullptr) != 0) {
        error = std::string("mounting over /etc/resolv.conf: ") + std::strerror(errno);
    } else if (::access("/run/nscd", F_OK) == 0 &&
               ::mount("tmpfs", "/run/nscd", "tmpfs", 0, "size=4k") != 0) {
        error = std::string("hiding /run/nscd: ") + std::strerror(errno);
    }
    // The mount holds the file's contents; its name is no longer needed.
    ::unlink(path);
    return error;
}

// Threads of this process.
int threads()
{
    return static_cast<int>(QDir(QStringLiteral("/proc/self/task"))
                                .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                                .size());
}

class ALookupThatHangs : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!g_noNamespaces.empty()) {
            GTEST_SKIP() << "needs namespaces of its own, not allowed here: " << g_noNamespaces;
        }
        boardRoot();
        m_server = std::make_unique<UdpPeer>(QByteArray(), 53);
        ASSERT_EQ(m_server->port(), 53) << "the name server cannot listen on port 53";
        writeDeployIni(QStringLiteral("[mail]\nhost=%1\nssl_port=465\nplain_port=587\n"
                                      "address=screener@clinic.test\npassword=pw\n"
                                      "[analysis]\nus=%2\nport=15000\n[update]\nhost=%3\n")
                           .arg(QLatin1String(kMailHost), QLatin1String(kAnalysisHost),
                                QLatin1String(kUpdateHost))
                           .toUtf8());
    }
    void TearDown() override { BlockingHttp::setTimeoutOverrideForTests(0); }
    // An attempt may take its connect time-out and a margin for a loaded
    // machine, well short of what waiting for the resolver takes.
    static qint64 boundMs(int attempts)
    {
        return attempts * SmtpSession().connectTimeoutMs * 3 / 2;
    }
    // The lookups left behind end when the resolver gives up on them.
    static void expectThreadsBackTo(int before)
    {
        QDeadlineTimer deadline(kResolverSeconds * 3 * 1000);
        while (threads() > before && !deadline.hasExpired()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        EXPECT_EQ(threads(), before);
    }
    // The name server, in the namespace: reads each query and drops it.
    std::unique_ptr<UdpPeer> m_server;
};

TEST_F(ALookupThatHangs, EndsEachMailAttemptAtTheConnectTimeOut)
{
    const int before = threads();
    {
        // The history export as the busy dialog runs it on the GUI thread:
        // the SSL attempt, then the plain one.
        GData data;
        data.m_strReportTo = QStringLiteral("parent@example.org");
        data.m_strReportHtml = QStringLiteral("<table border=\"1\"></table>");
        TraceCapture traces;
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(data.smtpSendReport(), kMailConnectFailed);
        EXPECT_LT(clock.elapsed(), boundMs(2));
        EXPECT_TRUE(traces.contains("Resolving timed out")) << traces.all().toStdString();
    }
    EXPECT_GE(m_server->datagrams(), 2) << "the lookups did not reach the silent server";

    // The outside mailer, one attempt.
    QProcess mailer;
    QElapsedTimer clock;
    clock.start();
    mailer.start(QStringLiteral(VORNAK_SMTPSEND), {"parent@example.org", "S", "x", "", "1"});
    ASSERT_TRUE(mailer.waitForFinished(kResolverSeconds * 3 * 1000));
    EXPECT_LT(clock.elapsed(), boundMs(1));
    EXPECT_EQ(QString::fromLocal8Bit(mailer.readAllStandardOutput()), kMailConnectFailed);
    EXPECT_EQ(mailer.exitCode(), 1);

    expectThreadsBackTo(before);
}

TEST_F(ALookupThatHangs, EndsEachHttpRequestAtItsTimeOut)
{
    // A request may take its time-out and a margin for a loaded machine,
    // well short of what waiting for the resolver takes.
    constexpr qint64 kBoundMs = kHttpTimeoutMs * 3 / 2;
    BlockingHttp::setTimeoutOverrideForTests(kHttpTimeoutMs);
    writeBoardFile(QStringLiteral("/tmp/pupil_video.avi"), QByteArray(4096, 'v'));
    const int before = threads();
    {
        GData data;
        data.InitCommonAndConfig();
        {
            // The version check as the device thread runs it.
            TraceCapture traces;
            VersionCheckResult result = VersionCheckResult::NoNewVersion;
            QElapsedTimer clock;
            clock.start();
            const std::unique_ptr<QThread> device(
                QThread::create([&] { result = data.versionCheck(); }));
            device->start();
            ASSERT_TRUE(device->wait(kResolverSeconds * 3 * 1000));
            EXPECT_LT(clock.elapsed(), kBoundMs);
            EXPECT_EQ(result, VersionCheckResult::Failed);
            EXPECT_TRUE(
                traces.contains(QStringLiteral("HTTP request timed out: Resolving timed out")))
                << traces.all().toStdString();
        }
        {
            // The upload, as the busy dialog runs it on the GUI thread.
            TraceCapture traces;
            QElapsedTimer clock;
            clock.start();
            EXPECT_EQ(data.uploadAVIFile(), 0);
            EXPECT_LT(clock.elapsed(), kBoundMs);
            EXPECT_EQ(data.m_strPhotoResult, "No Response");
            const QString t = traces.all();
            EXPECT_TRUE(t.contains(QStringLiteral("HTTP request timed out: Resolving timed out")))
                << t.toStdString();
            EXPECT_TRUE(t.contains(QStringLiteral("[R] F"))) << t.toStdString();
        }
    }
    EXPECT_GE(m_server->datagrams(), 2) << "the lookups did not reach the silent server";
    expectThreadsBackTo(before);
}

} // namespace

int main(int argc, char** argv)
{
    // Before any thread exists: a thread shares the file-system context that
    // unshare must give this process alone.
    g_noNamespaces = enterOwnMountNamespace();
    if (g_noNamespaces.empty()) {
        g_noNamespaces = enterOwnNetworkNamespace();
    }
    if (g_noNamespaces.empty()) {
        g_noNamespaces = pointLookupsAtLoopback();
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
