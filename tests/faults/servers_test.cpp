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
#include "services/versiondescriptor.h"

#include "platform/sys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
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
    }
    void TearDown() override
    {
        BlockingHttp::setTimeoutOverrideForTests(0);
        delete m_data->m_pCommon;
        m_data->m_pCommon = nullptr;
    }
    static QList<Peer> httpPeers()
    {
        return {
            {"reset", raw(RawPeer::Mode::Reset), {}, {}, "No Response"},
            {"garbage", raw(RawPeer::Mode::Garbage), {}, {}, "No Response"},
            {"silent", raw(RawPeer::Mode::Silent), {}, {}, "No Response"},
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
    }
    std::unique_ptr<GData> m_data;
};

TEST_F(BadPeers, TheUploadKeepsTheRefractionAndTheVerdict)
{
    QList<Peer> peers = httpPeers();
    for (const char* fault : {"timeout", "http500", "empty"}) {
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
    for (const char* fault : {"timeout", "http404", "http500"}) {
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
    for (const char* fault : {"timeout", "http500", "refuse"}) {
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
        const QString answer = m_data->smtpSendReport();
        EXPECT_NE(answer, "OK");
        EXPECT_FALSE(answer.isEmpty());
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

// A time server that answers every request with bytes that are no reply.
class GarbageTimeServer {
public:
    GarbageTimeServer()
    {
        m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), len) == 0 &&
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
            m_port = ntohs(addr.sin_port);
            m_thread = std::thread([this] { serve(); });
        }
    }
    ~GarbageTimeServer()
    {
        m_stop = true;
        if (m_thread.joinable()) {
            m_thread.join();
        }
        ::close(m_fd);
    }
    int port() const { return m_port; }

private:
    void serve()
    {
        const QByteArray junk = RawPeer::garbage().left(48);
        while (!m_stop) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) {
                continue;
            }
            char buf[512];
            sockaddr_in from{};
            socklen_t len = sizeof from;
            if (::recvfrom(m_fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len) >
                0) {
                ::sendto(m_fd, junk.constData(), static_cast<size_t>(junk.size()), 0,
                         reinterpret_cast<sockaddr*>(&from), len);
            }
        }
    }
    int m_fd = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

TEST_F(BadPeers, RubbishFromTheTimeServerSetsNoClock)
{
    int closedPort = 0;
    {
        // A port where nothing listens: the request is refused.
        const GarbageTimeServer gone;
        closedPort = gone.port();
    }
    const GarbageTimeServer server;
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
