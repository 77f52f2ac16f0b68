// Peers that hang, reset the connection or answer rubbish, for every network
// job of GData: the upload, the firmware check and download, printing, the
// report mail and the clock. Each takes its failure path; none changes the
// refraction, so the verdict stays what it was, and none leaves a firmware
// image or sets the clock.
#include "rawpeer.h"
#include "standin.h"

#include "core/camcfg.h"
#include "core/gdata.h"
#include "services/blockinghttp.h"
#include "services/cmdutil.h"
#include "services/common.h"
#include "services/firmwareupdate.h"
#include "services/mailjob.h"
#include "services/versiondescriptor.h"

#include "platform/sys.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

using namespace testing_support;

namespace {

constexpr int kHangMs = 500; // the HTTP time-outs, shortened for the silent peers
const QString kMember = QStringLiteral("0123456789abcdef0123456789abcdef");
const QString kSigning = QStringLiteral("K7Q2ZP9X");

QString host(const QString& devicePath)
{
    return QString::fromStdString(plat::hostPath(devicePath.toStdString()));
}

// Both mail roads (secure and plain) pointed at one peer.
void writeMailDeployIni(int port)
{
    writeDeployIni(QStringLiteral("[mail]\nhost=127.0.0.1\nssl_port=%1\nplain_port=%1\n"
                                  "address=screener@example.org\npassword=pw\n")
                       .arg(port)
                       .toUtf8());
}

// A peer: a misbehaving raw socket or a stand-in server in a fault mode.
struct Peer {
    const char* name;
    std::function<std::unique_ptr<RawPeer>()> raw;
    QString standIn;     // script, when not raw
    QStringList args;    // its arguments
    QString photoResult; // what the upload keeps as the answer
};

std::function<std::unique_ptr<RawPeer>()> raw(RawPeer::Mode mode, const QByteArray& body = {})
{
    return [=] { return std::make_unique<RawPeer>(mode, body); };
}

// Starts the peer and gives its port.
class RunningPeer {
public:
    explicit RunningPeer(const Peer& p)
    {
        if (p.raw) {
            m_raw = p.raw();
            m_port = m_raw->port();
        } else {
            m_standIn = std::make_unique<StandIn>(p.standIn, p.args);
            m_port = m_standIn->port();
        }
    }
    int port() const { return m_port; }

private:
    std::unique_ptr<RawPeer> m_raw;
    std::unique_ptr<StandIn> m_standIn;
    int m_port = 0;
};

class BadPeers : public ::testing::Test {
protected:
    void SetUp() override
    {
        boardRoot();
        m_data = std::make_unique<GData>();
        m_data->InitCommonAndConfig();
        BlockingHttp::setTimeoutOverrideForTests(kHangMs);
        m_target = std::make_unique<RawPeer>(RawPeer::Mode::HttpBody, kLooksRight);
    }
    void TearDown() override
    {
        EXPECT_EQ(m_target->requests(), 0) << "a redirect was followed";
        BlockingHttp::setTimeoutOverrideForTests(0);
        delete m_data->m_pCommon;
        m_data->m_pCommon = nullptr;
    }
    // Every peer that must fail each HTTP job. The redirects point at a
    // sound server whose answer every job would take; it must never be asked.
    QList<Peer> httpPeers() const
    {
        QList<Peer> peers{
            {"reset", raw(RawPeer::Mode::Reset), {}, {}, "No Response"},
            {"garbage", raw(RawPeer::Mode::Garbage), {}, {}, "No Response"},
            {"silent", raw(RawPeer::Mode::Silent), {}, {}, "No Response"},
            {"endless head", raw(RawPeer::Mode::EndlessHead), {}, {}, "No Response"},
            {"html page",
             raw(RawPeer::Mode::HttpBody, "<html><body>502 Bad Gateway</body></html>"),
             {},
             {},
             "<html><body>502 Bad Gateway</body></html>"},
            {"binary body",
             raw(RawPeer::Mode::HttpBody, RawPeer::garbage()),
             {},
             {},
             QString::fromUtf8(RawPeer::garbage())},
        };
        for (const char* status : {"301 Moved Permanently", "302 Found", "303 See Other",
                                   "307 Temporary Redirect", "308 Permanent Redirect"}) {
            peers.append(
                {status, raw(RawPeer::Mode::Verbatim, redirectTo(status)), {}, {}, "No Response"});
        }
        // Heads that are no HTTP, a body cut short, a body in a coding not
        // asked for, and answers to requests never made (a protocol switch,
        // a range): the answer every job would take must not be taken from
        // them.
        const QByteArray length = "Content-Length: " + QByteArray::number(kLooksRight.size());
        for (const QByteArray& head :
             {QByteArray("HTTP/1.1 2OO OK\r\n"), QByteArray("XTTP/1.1 200 OK\r\n"),
              QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 999\r\n"),
              "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n" + length + "\r\n",
              "HTTP/1.1 101 Switching Protocols\r\nUpgrade: x\r\n" + length + "\r\n",
              "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-9/99\r\n" + length +
                  "\r\n"}) {
            peers.append({"broken head",
                          raw(RawPeer::Mode::Verbatim, head + "\r\n" + kLooksRight),
                          {},
                          {},
                          "No Response"});
        }
        return peers;
    }
    // A redirect whose own body is also an answer every job would take.
    QByteArray redirectTo(const char* status) const
    {
        return QByteArray("HTTP/1.1 ") + status +
               "\r\nLocation: http://127.0.0.1:" + QByteArray::number(m_target->port()) +
               "/elsewhere\r\nContent-Length: " + QByteArray::number(kLooksRight.size()) +
               "\r\nConnection: close\r\n\r\n" + kLooksRight;
    }
    // What every job accepts: a descriptor of four ";" items, eight ","
    // items of a refraction that passes, and the printer's success text.
    static inline const QByteArray kLooksRight = "v9;x.bin;10;{\"code\":0},0,0,0,0,60,90,90";
    std::unique_ptr<RawPeer> m_target;
    std::unique_ptr<GData> m_data;
};

TEST_F(BadPeers, TheUploadKeepsTheRefractionAndTheVerdict)
{
    QList<Peer> peers = httpPeers();
    for (const char* fault :
         {"timeout", "http500", "empty", "redirect", "endless-head", "reset", "bad-status"}) {
        peers.append({fault, {}, "analysis_server.py", {"--fault", fault}, "No Response"});
    }
    // Answers that look like a reply and are none.
    for (const char* body : {",,,,,,,", "r,abc,def,ghi,jkl,mno,pqr,stu", "r,-1,-1,-1",
                             "r,1e999,0,0,0,60,90,90", "r,nan,inf,0,0,60,90,90"}) {
        peers.append({body, raw(RawPeer::Mode::HttpBody, body), {}, {}, body});
    }
    writeBoardFile("/tmp/pupil_video.avi", QByteArray(8192, 'v'));
    GData& d = *m_data;
    {
        // The same set-up with a sound server measures.
        const StandIn good(QStringLiteral("analysis_server.py"), {});
        writeDeployIni(
            QStringLiteral("[analysis]\nus=127.0.0.1\nport=%1\n").arg(good.port()).toUtf8());
        ASSERT_EQ(d.uploadAVIFile(), 1) << d.m_strPhotoResult.toStdString();
    }
    d.m_nReferralCriterion = 0;
    d.m_dateBirthday = QDate::currentDate().addYears(-5);
    for (const Peer& p : peers) {
        SCOPED_TRACE(p.name);
        const RunningPeer peer(p);
        ASSERT_NE(peer.port(), 0);
        writeDeployIni(
            QStringLiteral("[analysis]\nus=127.0.0.1\nport=%1\n").arg(peer.port()).toUtf8());
        // The last child measured needs glasses.
        d.m_strOsSph = d.m_strOdSph = QStringLiteral("4.0");
        d.m_strOsCyl = d.m_strOdCyl = QStringLiteral("0");
        d.m_strPd = QStringLiteral("60");
        ASSERT_EQ(d.calculateReferral(), -1);
        EXPECT_EQ(d.uploadAVIFile(), 0);
        EXPECT_EQ(d.m_strPhotoResult, p.photoResult);
        EXPECT_EQ(d.m_strOsSph, "4.0");
        EXPECT_EQ(d.m_strOdSph, "4.0");
        EXPECT_EQ(d.m_strPd, "60");
        EXPECT_EQ(d.calculateReferral(), -1) << "a Pass from an answer that was none";
    }
}

TEST_F(BadPeers, TheFirmwareCheckAndDownloadLeaveNoImage)
{
    QList<Peer> peers = httpPeers();
    peers.append({"three items", raw(RawPeer::Mode::HttpBody, "v9;vornak.bin;10"), {}, {}, {}});
    for (const char* fault :
         {"timeout", "http404", "http500", "redirect", "endless-head", "reset", "bad-status"}) {
        peers.append({fault, {}, "update_server.py", {"--dir", boardRoot(), "--fault", fault}, {}});
    }
    GData& d = *m_data;
    VersionDescriptor held;
    held.fileName = QStringLiteral("vornak-v9.bin");
    held.fileSize = 512; // the size of the binary body: only the digest can tell
    held.md5 = QString(32, QLatin1Char('0'));
    const QString image = host(QString::fromStdString(plat::appDir()) + "/vornak.new");
    for (const Peer& p : peers) {
        SCOPED_TRACE(p.name);
        const RunningPeer peer(p);
        ASSERT_NE(peer.port(), 0);
        writeDeployIni(QStringLiteral("[update]\nhost=127.0.0.1:%1\n").arg(peer.port()).toUtf8());
        d.setNewVersionDescriptor(held);
        EXPECT_EQ(d.versionCheck(), VersionCheckResult::Failed);
        EXPECT_EQ(d.versionCheck(QStringLiteral("v9.txt")), VersionCheckResult::Failed);
        EXPECT_TRUE(d.newVersionDescriptor() == held) << "the held descriptor was replaced";
        EXPECT_EQ(d.versionDownlod(), 0);
        EXPECT_FALSE(QFile::exists(image));
        d.m_bTimeSynced = true;
        d.timerVersionCheck();
        EXPECT_FALSE(d.m_bVersionChecked) << "a failed check counts as answered";
        d.m_bTimeSynced = false;
    }
}

TEST_F(BadPeers, PrintingSaysError)
{
    const QStringList account{"--member-code", kMember, "--signing-text", kSigning};
    // First a sound service, which prints: the set-up is right.
    QList<Peer> peers{{"sound", {}, "print_server.py", account, {}}};
    peers += httpPeers();
    peers.append(
        {"code 1", raw(RawPeer::Mode::HttpBody, "{\"code\":1,\"msg\":\"no\"}"), {}, {}, {}});
    for (const char* fault :
         {"timeout", "http500", "refuse", "redirect", "endless-head", "reset", "bad-status"}) {
        peers.append({fault, {}, "print_server.py", account + QStringList{"--fault", fault}, {}});
    }
    for (const Peer& p : peers) {
        SCOPED_TRACE(p.name);
        const RunningPeer peer(p);
        ASSERT_NE(peer.port(), 0);
        writeDeployIni(
            QStringLiteral("[print]\nhost=127.0.0.1:%1\nmember_code=%2\nsigning_text=%3\n")
                .arg(peer.port())
                .arg(kMember, kSigning)
                .toUtf8());
        const QString expected =
            &p == &peers.first() ? QStringLiteral("OK") : QStringLiteral("Error");
        EXPECT_EQ(m_data->httpPrintTestpage(), expected);
        EXPECT_EQ(m_data->httpPrintResult(), expected);
    }
}

TEST_F(BadPeers, EveryRequestGoesOutOncePerPress)
{
    // Peers after which an HTTP layer would be tempted to send again: a
    // reset, a status line that is none, a connection closed before any
    // answer.
    const QList<std::pair<const char*, std::function<std::unique_ptr<RawPeer>()>>> peers{
        {"reset", raw(RawPeer::Mode::Reset)},
        {"garbage", raw(RawPeer::Mode::Verbatim, RawPeer::garbage())},
        {"bad status", raw(RawPeer::Mode::Verbatim, "HTTP/1.1 abc\r\n\r\n")},
        {"closed", raw(RawPeer::Mode::Verbatim, {})},
    };
    writeBoardFile("/tmp/pupil_video.avi", QByteArray(200000, 'v'));
    GData& d = *m_data;
    const std::pair<const char*, std::function<void()>> jobs[] = {
        {"upload", [&] { EXPECT_EQ(d.uploadAVIFile(), 0); }},
        {"test page", [&] { EXPECT_EQ(d.httpPrintTestpage(), "Error"); }},
        {"result", [&] { EXPECT_EQ(d.httpPrintResult(), "Error"); }},
        {"version check", [&] { EXPECT_EQ(d.versionCheck(), VersionCheckResult::Failed); }},
    };
    for (const auto& [peerName, makePeer] : peers) {
        for (const auto& [jobName, job] : jobs) {
            SCOPED_TRACE(std::string(peerName) + " / " + jobName);
            const std::unique_ptr<RawPeer> peer = makePeer();
            ASSERT_NE(peer->port(), 0);
            writeDeployIni(QStringLiteral("[analysis]\nus=127.0.0.1\nport=%1\n"
                                          "[update]\nhost=127.0.0.1:%1\n"
                                          "[print]\nhost=127.0.0.1:%1\nmember_code=%2\n"
                                          "signing_text=%3\n")
                               .arg(peer->port())
                               .arg(kMember, kSigning)
                               .toUtf8());
            job();
            EXPECT_EQ(peer->requests(), 1);
            EXPECT_EQ(peer->connections(), 1);
        }
    }
}

TEST_F(BadPeers, RepliesAreTakenOnlyWhenFramedWhole)
{
    struct Case {
        const char* name;
        QByteArray reply;
        bool ok;
        QByteArray body;
    };
    const QList<Case> cases{
        {"chunked",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nr,-1\r\nA;x=1\r\n"
         ",2,3,4,5,6\r\n0\r\nX-Trailer: t\r\n\r\n",
         true, "r,-1,2,3,4,5,6"},
        {"until closed", "HTTP/1.0 200 OK\r\n\r\nwhole body", true, "whole body"},
        {"interim answer first",
         "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", true, "ok"},
        {"bare line ends", "HTTP/1.1 200 OK\nContent-Length: 2\n\nok", true, "ok"},
        {"chunk cut short",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10\r\nshort",
         false,
         {}},
        {"chunk over the limit",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFFF\r\nxx",
         false,
         {}},
        {"chunk size no number",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n",
         false,
         {}},
        {"two lengths",
         "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\nok",
         false,
         {}},
        {"length over the limit",
         "HTTP/1.1 200 OK\r\nContent-Length: 99999999\r\n\r\nok",
         false,
         {}},
        {"not found", "HTTP/1.1 404 Not Found\r\nContent-Length: 2\r\n\r\nok", false, {}},
        {"one endless line", "HTTP/1.1 200 OK\r\nX: " + QByteArray(200000, 'x'), false, {}},
        {"one line over the head's limit",
         "HTTP/1.1 200 OK\r\nX: " + QByteArray(70000, 'x') + "\r\nContent-Length: 2\r\n\r\nok",
         false,
         {}},
        {"interim hints first",
         "HTTP/1.1 103 Early Hints\r\nLink: </a>\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: "
         "2\r\n\r\nok",
         true, "ok"},
        // Codings: only the bytes themselves are an answer.
        {"gzip coded",
         "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 2\r\n\r\nok",
         false,
         {}},
        {"identity coded",
         "HTTP/1.1 200 OK\r\nContent-Encoding: identity\r\nContent-Length: 2\r\n\r\nok", true,
         "ok"},
        {"gzip framed",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n2\r\nok\r\n0\r\n\r\n",
         false,
         {}},
        // Chunk sizes are hexadecimal digits only, and no sum of them wraps.
        {"chunk size 0x",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0x5\r\nhello\r\n0\r\n\r\n",
         false,
         {}},
        {"chunk size +",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n+5\r\nhello\r\n0\r\n\r\n",
         false,
         {}},
        {"chunk size near 2^63",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nx\r\n7FFFFFFFFFFFFFFF\r\n"
         "hello\r\n0\r\n\r\n",
         false,
         {}},
        {"chunk size over 2^64",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nx\r\n1FFFFFFFFFFFFFFFF\r\n"
         "hello\r\n0\r\n\r\n",
         false,
         {}},
        // A folded line continues the field before it and is no field of
        // its own: here no chunked framing and no second length.
        {"folded framing",
         "HTTP/1.1 200 OK\r\nX-Note: a\r\n Transfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\n\r\n",
         true, "2\r\nok\r\n0\r\n\r\n"},
        {"folded length",
         "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nX-Note: a\r\n\tContent-Length: 2\r\n\r\nhello",
         true, "hello"},
        {"lengths that disagree, the last one short",
         "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nContent-Length: 2\r\n\r\nokX",
         false,
         {}},
        // Answers to requests never made.
        {"protocol switch",
         "HTTP/1.1 101 Switching Protocols\r\nUpgrade: x\r\n\r\nHTTP/1.1 200 OK\r\n"
         "Content-Length: 2\r\n\r\nok",
         false,
         {}},
        {"range",
         "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-1/9\r\nContent-Length: "
         "2\r\n\r\nok",
         false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RawPeer peer(RawPeer::Mode::Verbatim, c.reply);
        ASSERT_NE(peer.port(), 0);
        QByteArray body = "untouched";
        EXPECT_EQ(
            FirmwareUpdate::httpGet(QStringLiteral("http://127.0.0.1:%1/v.txt").arg(peer.port()),
                                    FirmwareUpdate::kRequestSeconds, body),
            c.ok);
        EXPECT_EQ(body, c.ok ? c.body : QByteArray("untouched"));
    }
}

TEST_F(BadPeers, ProxiesNamedInTheEnvironmentAreNotUsed)
{
    // A proxy that would take the request and answer what every job takes.
    const RawPeer proxy(RawPeer::Mode::HttpBody, kLooksRight);
    ASSERT_NE(proxy.port(), 0);
    const QByteArray at = "http://127.0.0.1:" + QByteArray::number(proxy.port());
    const char* const names[] = {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"};
    for (const char* name : names) {
        qputenv(name, at);
    }
    qunsetenv("no_proxy");
    qunsetenv("NO_PROXY");
    const RawPeer server(RawPeer::Mode::HttpBody, "the server's own");
    ASSERT_NE(server.port(), 0);
    QByteArray body;
    const bool got = FirmwareUpdate::httpGet(
        QStringLiteral("http://127.0.0.1:%1/v.txt").arg(server.port()), 5, body);
    for (const char* name : names) {
        qunsetenv(name);
    }
    EXPECT_TRUE(got);
    EXPECT_EQ(body, "the server's own");
    EXPECT_EQ(server.requests(), 1);
    EXPECT_EQ(proxy.connections(), 0);
}

// The resident memory of this process in KiB.
long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').value(0).toLong();
        }
    }
    return -1;
}

// Waits until the peer has seen `closed` connections closed by the client.
bool closedWithin(const RawPeer& peer, int closed, int ms)
{
    QDeadlineTimer deadline(ms);
    while (peer.closedByClient() < closed && !deadline.hasExpired()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return peer.closedByClient() >= closed;
}

// The device thread's own loop: no event loop runs between its passes.
class VersionChecks : public QThread {
public:
    VersionChecks(GData& d, int times) : m_data(d), m_times(times) {}
    std::atomic<int> failed{0};

private:
    void run() override
    {
        for (int i = 0; i < m_times; ++i) {
            if (m_data.versionCheck() == VersionCheckResult::Failed) {
                ++failed;
            }
        }
    }
    GData& m_data;
    int m_times;
};

TEST_F(BadPeers, AnEndlessHeadIsCutOffByTheLimitAndItsConnectionClosed)
{
    // Long enough that only the size limit can end these requests in time.
    BlockingHttp::setTimeoutOverrideForTests(20000);
    const RawPeer peer(RawPeer::Mode::EndlessHead);
    ASSERT_NE(peer.port(), 0);
    writeDeployIni(QStringLiteral("[analysis]\nus=127.0.0.1\nport=%1\n"
                                  "[update]\nhost=127.0.0.1:%1\n"
                                  "[print]\nhost=127.0.0.1:%1\nmember_code=%2\n"
                                  "signing_text=%3\n")
                       .arg(peer.port())
                       .arg(kMember, kSigning)
                       .toUtf8());
    writeBoardFile("/tmp/pupil_video.avi", QByteArray(4096, 'v'));
    GData& d = *m_data;
    {
        TraceCapture traces;
        EXPECT_EQ(d.uploadAVIFile(), 0);
        EXPECT_EQ(d.m_strPhotoResult, "No Response");
        EXPECT_EQ(d.httpPrintTestpage(), "Error");
        EXPECT_EQ(d.versionCheck(), VersionCheckResult::Failed);
        EXPECT_FALSE(traces.contains("[R] F")) << "ended by the time-out, not the limit";
        EXPECT_TRUE(traces.contains("HTTP reply head larger than")) << traces.all().toStdString();
    }
    // The periodic check, five times, on a thread without an event loop.
    VersionChecks checks(d, 5);
    checks.start();
    ASSERT_TRUE(checks.wait(QDeadlineTimer(60000)));
    EXPECT_EQ(checks.failed.load(), 5);
    EXPECT_EQ(peer.connections(), 8);
    // Each connection is closed at once, so nothing more is read from it.
    EXPECT_TRUE(closedWithin(peer, 8, 10000))
        << peer.closedByClient() << " of " << peer.connections() << " closed";
    const qint64 sent = peer.headBytesSent();
    EXPECT_LT(sent, 8 * (BlockingHttp::kMaxHeadBytes + (4 << 20)))
        << "more than the limit and the socket buffers were taken";
    const long before = residentKiB();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    EXPECT_LT(residentKiB() - before, 1024) << "the process still grows";
    EXPECT_EQ(peer.headBytesSent(), sent);
}

TEST_F(BadPeers, TheReportMailFails)
{
    for (const RawPeer::Mode mode :
         {RawPeer::Mode::Reset, RawPeer::Mode::Garbage, RawPeer::Mode::Silent}) {
        SCOPED_TRACE(static_cast<int>(mode));
        const RawPeer peer(mode);
        ASSERT_NE(peer.port(), 0);
        writeMailDeployIni(peer.port());
        m_data->m_strReportTo = QStringLiteral("parent@example.org");
        m_data->m_strReportHtml = QStringLiteral("<table border=\"1\"></table>");
        // None of them greets: no login was tried.
        EXPECT_EQ(m_data->smtpSendReport().toStdString(), kMailConnectFailed);
        EXPECT_GE(peer.connections(), 1);
    }
}

TEST_F(BadPeers, TheVideoReportFailsAndKeepsTheRecording)
{
    const QString mailer = host(QStringLiteral("/root/smtpSend"));
    QFile::remove(mailer);
    QDir().mkpath(QFileInfo(mailer).path());
    ASSERT_TRUE(QFile::link(QStringLiteral(VORNAK_SMTPSEND), mailer));
    CmdUtil cmd;
    g_pCmdUtil = &cmd;
    const QByteArray video(4096, 'v');
    writeBoardFile("/tmp/pupil_video.avi", video);
    writeBoardFile(QString::fromStdString(plat::appDir()) + "/CAMCFG/result.txt",
                   "Ann Lee,Male,2017-02-03|2024-03-04 09:10,1,2,3,4,5,6,7,Refer\n");
    for (const RawPeer::Mode mode : {RawPeer::Mode::Reset, RawPeer::Mode::Garbage}) {
        SCOPED_TRACE(static_cast<int>(mode));
        const RawPeer peer(mode);
        ASSERT_NE(peer.port(), 0);
        writeMailDeployIni(peer.port());
        const QString answer = m_data->smtpSendVideoReport(QStringLiteral("parent@example.org"));
        EXPECT_NE(answer, "OK");
        EXPECT_FALSE(answer.isEmpty());
        EXPECT_GE(peer.connections(), 2); // the secure try, then the plain one
        EXPECT_EQ(readBoardFile("/tmp/pupil_video.avi"), video);
        EXPECT_FALSE(QFile::exists(host("/tmp/AnnLee_Male_2017-02-03_202403040910.avi")));
    }
    g_pCmdUtil = nullptr;
}

TEST_F(BadPeers, RubbishFromTheTimeServerSetsNoClock)
{
    int closedPort = 0;
    {
        // A port where nothing listens: the request is refused.
        const UdpPeer gone(RawPeer::garbage().left(48));
        closedPort = gone.port();
    }
    // A time server that answers every request with bytes that are no reply.
    const UdpPeer server(RawPeer::garbage().left(48));
    ASSERT_NE(server.port(), 0);
    writeBoardFile("/sim/events", "");
    for (const int port : {server.port(), closedPort}) {
        writeDeployIni(QStringLiteral("[time]\nhost=127.0.0.1\nport=%1\n").arg(port).toUtf8());
        m_data->timerInternetTime();
        EXPECT_FALSE(m_data->m_bTimeSynced) << port;
    }
    EXPECT_FALSE(QString::fromUtf8(readBoardFile("/sim/events")).contains("clock"));
}

} // namespace
