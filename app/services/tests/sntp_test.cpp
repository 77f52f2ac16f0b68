// The SNTP exchange: the packets byte by byte, then real sockets against the
// stand-in server's faults and against a real chronyd.
#include "services/sntpclient.h"
#include "services/sntppacket.h"

#include "boardfixture.h"
#include "sntpstandin.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

namespace {

constexpr uint32_t kOurSeconds = 3900000000u;
constexpr int kShortReplyMs = 400;

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values) {
        out.append(static_cast<char>(v));
    }
    return out;
}

// A good server reply to a request sent at kOurSeconds.
QByteArray serverReply(uint32_t transmitSeconds)
{
    QByteArray r(48, '\0');
    r[0] = 0x1C; // leap 0, version 3, mode 4
    r[1] = 2;
    r.replace(24, 8, sntp::request(kOurSeconds).mid(40, 8));
    for (int i = 0; i < 4; ++i) {
        r[40 + i] = static_cast<char>(transmitSeconds >> (24 - 8 * i));
    }
    return r;
}

TEST(SntpPacket, RequestHasTheClientLayout)
{
    const QByteArray r = sntp::request(0xE9000001u);
    ASSERT_EQ(r.size(), 48);
    QByteArray expected(48, '\0');
    expected.replace(0, 12, bytes({0x1B, 0, 4, 0xFA, 0, 1, 0, 0, 0, 1, 0, 0}));
    expected.replace(40, 4, bytes({0xE9, 0, 0, 1}));
    EXPECT_EQ(r.toHex(), expected.toHex());
    EXPECT_EQ(sntp::ntpSeconds(0), 2208988800u);
    EXPECT_EQ(sntp::ntpSeconds(2085978496), 0u); // NTP era 1 begins
}

TEST(SntpPacket, OnlyAGoodServerReplyToOurRequestCounts)
{
    struct Case {
        const char* what;
        QByteArray reply;
        sntp::ReplyCheck check;
    };
    const QByteArray good = serverReply(0xE9000000u);
    auto with = [&good](int at, int value) {
        QByteArray r = good;
        r[at] = static_cast<char>(value);
        return r;
    };
    QByteArray zeroTime = good;
    zeroTime.replace(40, 4, QByteArray(4, '\0'));
    QByteArray longer = good + QByteArray(20, '\x55'); // a key id and digest behind
    const Case cases[] = {
        {"good", good, sntp::ReplyCheck::Ok},
        {"with a MAC", longer, sntp::ReplyCheck::Ok},
        {"8 bytes", good.mid(40), sntp::ReplyCheck::TooShort},
        {"2 bytes", bytes({0xA0, 0xB0}), sntp::ReplyCheck::TooShort},
        {"47 bytes", good.left(47), sntp::ReplyCheck::TooShort},
        {"client mode", with(0, 0x1B), sntp::ReplyCheck::NotServer},
        {"broadcast mode", with(0, 0x1D), sntp::ReplyCheck::NotServer},
        {"kiss-o'-death", with(1, 0), sntp::ReplyCheck::BadStratum},
        {"stratum 16", with(1, 16), sntp::ReplyCheck::BadStratum},
        {"stratum 15", with(1, 15), sntp::ReplyCheck::Ok},
        {"leap 3", with(0, 0xDC), sntp::ReplyCheck::Unsynchronised},
        {"leap 1", with(0, 0x5C), sntp::ReplyCheck::Ok},
        {"other origin", with(27, 1), sntp::ReplyCheck::WrongOrigin},
        {"origin fraction", with(31, 1), sntp::ReplyCheck::WrongOrigin},
        {"zero time", zeroTime, sntp::ReplyCheck::NoTime},
    };
    for (const Case& c : cases) {
        const sntp::Reply r = sntp::readReply(c.reply, kOurSeconds, 0);
        EXPECT_EQ(r.check, c.check) << c.what;
        if (c.check == sntp::ReplyCheck::Ok) {
            EXPECT_EQ(r.unixSeconds, 1700102528u) << c.what; // E9000000 - 2208988800
        }
    }
}

// A time before the earliest one believed (the build's date) is no time: a
// server whose clock was never set says 1970, and a child's age is read from
// the clock.
TEST(SntpPacket, ATimeBeforeTheEarliestIsRefused)
{
    constexpr int64_t kBuilt = 1700102528; // the time serverReply(0xE9000000) carries
    struct Case {
        const char* what;
        uint32_t transmit;
        int64_t earliest;
        sntp::ReplyCheck check;
    };
    const Case cases[] = {
        {"the earliest second", 0xE9000000u, kBuilt, sntp::ReplyCheck::Ok},
        {"a second before it", 0xE9000000u, kBuilt + 1, sntp::ReplyCheck::TooEarly},
        {"1970-01-01", sntp::kNtpToUnixSeconds, kBuilt, sntp::ReplyCheck::TooEarly},
        {"2036, after NTP's era wrapped", 0x00000010u, kBuilt, sntp::ReplyCheck::Ok},
    };
    for (const Case& c : cases) {
        const sntp::Reply r = sntp::readReply(serverReply(c.transmit), kOurSeconds, c.earliest);
        EXPECT_EQ(r.check, c.check) << c.what;
        EXPECT_EQ(r.unixSeconds,
                  c.check == sntp::ReplyCheck::Ok ? c.transmit - sntp::kNtpToUnixSeconds : 0u)
            << c.what;
    }
    // The program's own earliest time is its build's: later than this code
    // was first written, and not in the future of the machine that runs it.
    EXPECT_GE(SntpClient::buildUnixSeconds(), 1798588800);
    EXPECT_LE(SntpClient::buildUnixSeconds(), QDateTime::currentSecsSinceEpoch());
}

// A loopback UDP port that nobody listens on at the moment.
quint16 freeUdpPort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}

constexpr int64_t kServed = 1893456000; // 2030-01-01

TEST(SntpClient, TakesTheLastGoodReplyOfTheStandIn)
{
    struct Case {
        const char* fault;
        std::optional<uint32_t> time;
    };
    const Case cases[] = {
        {"", kServed},
        {"bad-then-good", kServed}, // a refused datagram does not end the wait
        {"short", std::nullopt},
        {"silent", std::nullopt},
        {"1970", std::nullopt}, // well formed, but before this program was built
    };
    for (const Case& c : cases) {
        SntpStandIn server(c.fault, kServed);
        ASSERT_NE(server.port(), 0) << c.fault;
        EXPECT_EQ(SntpClient(kShortReplyMs).query("127.0.0.1", server.port()), c.time) << c.fault;
    }
    // Two good replies: the second wins when both are pending at once, the
    // first when it is read before the second arrives; either is the server's.
    SntpStandIn twice("two-replies", kServed);
    const std::optional<uint32_t> time = SntpClient(kShortReplyMs).query("127.0.0.1", twice.port());
    ASSERT_TRUE(time.has_value());
    EXPECT_TRUE(*time == kServed || *time == kServed + 1) << *time;
}

// Host lookups report through the application's event machinery, as in the
// program.
void ensureApplication()
{
    static int argc = 1;
    static char name[] = "sntp_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

TEST(SntpClient, LooksUpTheHostName)
{
    ensureApplication();
    SntpStandIn server("", kServed);
    EXPECT_EQ(SntpClient(kShortReplyMs).query("localhost", server.port()), kServed);
}

TEST(SntpClient, NoServerAndNoHostGiveNoTime)
{
    ensureApplication();
    EXPECT_EQ(SntpClient(kShortReplyMs).query("127.0.0.1", freeUdpPort()), std::nullopt);
    EXPECT_EQ(SntpClient(kShortReplyMs).query("no-such-host.invalid", 123), std::nullopt);
}

// chronyd serving its own clock on a loopback port, never touching the host's.
class Chronyd {
public:
    Chronyd()
    {
        m_port = freeUdpPort();
        const QString dir = m_dir.path();
        std::ofstream(QString(dir + "/chrony.conf").toStdString())
            << "port " << m_port << "\nbindaddress 127.0.0.1\nallow 127.0.0.1\n"
            << "local stratum 8\ncmdport 0\npidfile " << dir.toStdString() << "/chronyd.pid\n";
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(m_program, {"-x", "-d", "-u", "root", "-f", dir + "/chrony.conf"});
        m_process.waitForStarted();
    }
    ~Chronyd()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    static QString program()
    {
        return QStandardPaths::findExecutable("chronyd", {"/usr/sbin", "/sbin", "/usr/bin"});
    }
    bool running() const { return m_process.state() == QProcess::Running; }
    quint16 port() const { return m_port; }
    QString log() { return QString::fromUtf8(m_process.readAll()); }

private:
    QString m_program = program();
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
};

TEST(SntpClient, SetsTheBoardClockFromARealChronyd)
{
    if (Chronyd::program().isEmpty()) {
        GTEST_SKIP() << "chronyd is not installed (package chrony)";
    }
    BoardFixture board;
    Chronyd chronyd;
    ASSERT_TRUE(chronyd.running()) << chronyd.log().toStdString();

    // chronyd answers once it has bound its port.
    const SntpClient client(kShortReplyMs);
    std::optional<uint32_t> served;
    const QDeadlineTimer deadline(15000);
    while (!served && !deadline.hasExpired() && chronyd.running()) {
        served = client.query("127.0.0.1", chronyd.port());
    }
    ASSERT_TRUE(served.has_value()) << chronyd.log().toStdString();
    EXPECT_NEAR(static_cast<double>(*served),
                static_cast<double>(QDateTime::currentSecsSinceEpoch()), 5.0);

    ASSERT_TRUE(client.setClock("127.0.0.1", chronyd.port()));
    const QStringList events = board.events();
    ASSERT_EQ(events.size(), 1);
    EXPECT_TRUE(events[0].startsWith("clock "));
    EXPECT_NEAR(events[0].mid(6).toDouble(),
                static_cast<double>(QDateTime::currentSecsSinceEpoch()), 5.0);

    // A clock that refuses to be set is no success.
    board.writeSteering("faults", "clock\n");
    EXPECT_FALSE(client.setClock("127.0.0.1", chronyd.port()));
    EXPECT_EQ(board.events().size(), 1);
}

} // namespace
