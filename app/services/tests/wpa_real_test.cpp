// Adding, listing, switching and deleting networks against the real
// wpa_supplicant and wpa_cli. wpa_supplicant runs in a network namespace of
// its own on a veth named wlan0 with the wired driver: it takes networks and
// saves its configuration like on the device, but it cannot scan or
// associate, so a join stays undecided unless the test has wpa_cli list the
// network as refused.
#include "services/cmdutil.h"
#include "services/wifinetworkchanges.h"
#include "services/wpatables.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

namespace {

constexpr int kFastPollMs = 2;

int run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, args);
    if (!p.waitForStarted() || !p.waitForFinished(20000)) {
        return -1;
    }
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

QString findProgram(const QString& name)
{
    return QStandardPaths::findExecutable(name, {"/usr/sbin", "/sbin", "/usr/bin", "/bin"});
}

// Whether the process still runs: a daemon that has exited may stay a zombie
// until whoever adopted it reaps it.
bool alive(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray text = stat.readAll();
    const int close = text.lastIndexOf(')');
    return close >= 0 && text.mid(close + 2, 1) != "Z";
}

// wpa_supplicant on wlan0 in a namespace of this test process.
class Supplicant {
public:
    Supplicant()
    {
        const QString ip = findProgram("ip");
        const QString supplicant = findProgram("wpa_supplicant");
        m_wpaCli = findProgram("wpa_cli");
        if (::geteuid() != 0 || ip.isEmpty() || supplicant.isEmpty() || m_wpaCli.isEmpty()) {
            m_skip = "needs root, ip, wpa_supplicant and wpa_cli";
            return;
        }
        m_ns = QStringLiteral("vornak-wpa-%1").arg(::getpid());
        if (run(ip, {"netns", "add", m_ns}) != 0) {
            m_skip = "network namespaces are not allowed here";
            m_ns.clear();
            return;
        }
        const QStringList inNs{"netns", "exec", m_ns, ip};
        if (run(ip, inNs + QStringList{"link", "add", "wlan0", "type", "veth", "peer", "name",
                                       "wlan0peer"}) != 0 ||
            run(ip, inNs + QStringList{"link", "set", "wlan0", "up"}) != 0) {
            m_skip = "no veth in the namespace";
            return;
        }
        const QString dir = m_dir.path();
        QDir().mkpath(dir + "/ctrl");
        m_conf = dir + "/wpa_supplicant.conf";
        QFile conf(m_conf);
        conf.open(QIODevice::WriteOnly);
        conf.write(QStringLiteral("ctrl_interface=%1/ctrl\nupdate_config=1\n").arg(dir).toUtf8());
        conf.close();
        m_pidFile = dir + "/wpa_supplicant.pid";
        if (run(ip, {"netns", "exec", m_ns, supplicant, "-B", "-D", "wired", "-i", "wlan0", "-c",
                     m_conf, "-P", m_pidFile, "-f", dir + "/wpa_supplicant.log"}) != 0) {
            m_skip = "wpa_supplicant did not start";
            return;
        }
        const QDeadlineTimer deadline(10000);
        while (!QFile::exists(dir + "/ctrl/wlan0") && !deadline.hasExpired()) {
            QThread::msleep(10);
        }
        // CmdUtil finds "wpa_cli" in the board's program folder: there it
        // reaches this wpa_supplicant.
        QDir().mkpath(dir + "/bin");
        QFile wrapper(dir + "/bin/wpa_cli");
        wrapper.open(QIODevice::WriteOnly);
        // The wired driver never gets as far as a handshake. What a radio's
        // wpa_supplicant lists after refusing one, the network left aside,
        // is added for the SSID named in DIR/refuse.
        wrapper.write(QStringLiteral("#!/bin/sh\n"
                                     "if [ \"$3\" = list_network ] && [ -f '%2/refuse' ]; then\n"
                                     "  '%1' -p '%2/ctrl' \"$@\" | awk -F '\\t' -v s=\"$(cat "
                                     "'%2/refuse')\" 'BEGIN { OFS = FS } NR > 1 && $2 == s "
                                     "{ $4 = $4 \"[TEMP-DISABLED]\" } { print }'\n"
                                     "  exit\n"
                                     "fi\n"
                                     "exec '%1' -p '%2/ctrl' \"$@\"\n")
                          .arg(m_wpaCli, dir)
                          .toUtf8());
        wrapper.close();
        ::chmod(qPrintable(dir + "/bin/wpa_cli"), 0755);
        ::setenv("VORNAK_SIM_BIN", qPrintable(dir + "/bin"), 1);
        m_ready = QFile::exists(dir + "/ctrl/wlan0");
        if (!m_ready) {
            m_skip = "wpa_supplicant opened no control socket";
        }
    }

    ~Supplicant()
    {
        ::unsetenv("VORNAK_SIM_BIN");
        QFile pidFile(m_pidFile);
        if (pidFile.open(QIODevice::ReadOnly)) {
            const pid_t pid = static_cast<pid_t>(pidFile.readAll().trimmed().toInt());
            if (pid > 1) {
                ::kill(pid, SIGTERM);
                const QDeadlineTimer deadline(5000);
                while (alive(pid) && !deadline.hasExpired()) {
                    QThread::msleep(10);
                }
            }
        }
        if (!m_ns.isEmpty()) {
            run(findProgram("ip"), {"netns", "del", m_ns});
        }
    }

    bool ready() const { return m_ready; }
    // From now on list_network shows this SSID as refused.
    void refuse(const QString& ssid) const
    {
        QFile f(m_dir.path() + "/refuse");
        f.open(QIODevice::WriteOnly);
        f.write(ssid.toUtf8());
    }
    const char* skipReason() const { return m_skip; }
    QString savedConfig() const
    {
        QFile f(m_conf);
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    }

private:
    QTemporaryDir m_dir;
    QString m_ns;
    QString m_conf;
    QString m_pidFile;
    QString m_wpaCli;
    const char* m_skip = "";
    bool m_ready = false;
};

class RealWpaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!supplicant.ready()) {
            GTEST_SKIP() << "real wpa_supplicant not available: " << supplicant.skipReason();
        }
    }
    QStringList savedSsids() const
    {
        QStringList names;
        for (const auto& n : wpa::parseSavedNetworks(cmd.wireless_listnetwork())) {
            names << n.ssid;
        }
        return names;
    }
    Supplicant supplicant;
    CmdUtil cmd;
    WifiNetworkChanges changes{cmd, kFastPollMs};
};

TEST_F(RealWpaTest, AddListSwitchAndDelete)
{
    const QString cafe = QString::fromUtf8("100% café \\ \"x\"");
    // The wired driver never completes a join: undecided after the last
    // poll, which counts as joined.
    EXPECT_EQ(changes.add("Ward 3", "correct horse"), WifiNetworkChanges::AddResult::Joined);
    EXPECT_EQ(changes.add(cafe, ""), WifiNetworkChanges::AddResult::Joined);
    EXPECT_EQ(changes.add(cafe, ""), WifiNetworkChanges::AddResult::Failed); // already saved

    const QString list = cmd.wireless_listnetwork();
    EXPECT_TRUE(list.contains("\t100% caf\\xc3\\xa9 \\\\ \\\"x\\\"\tany\t")) << qPrintable(list);
    EXPECT_EQ(savedSsids(), (QStringList{"Ward 3", cafe}));

    QString conf = supplicant.savedConfig();
    EXPECT_TRUE(conf.contains("ssid=\"Ward 3\"\n\tpsk=\"correct horse\"")) << qPrintable(conf);
    EXPECT_TRUE(conf.contains("ssid=" + QString::fromLatin1(cafe.toUtf8().toHex())))
        << qPrintable(conf);
    EXPECT_TRUE(conf.contains("key_mgmt=NONE")) << qPrintable(conf);

    ASSERT_TRUE(changes.switchTo("Ward 3"));
    conf = supplicant.savedConfig();
    const int ward = conf.indexOf("ssid=\"Ward 3\"");
    const int other = conf.indexOf("ssid=" + QString::fromLatin1(cafe.toUtf8().toHex()));
    ASSERT_GE(ward, 0);
    ASSERT_GE(other, 0);
    EXPECT_EQ(conf.indexOf("priority=10", ward), conf.indexOf("priority=", ward))
        << qPrintable(conf);
    EXPECT_EQ(conf.indexOf("priority=1\n", other), conf.indexOf("priority=", other))
        << qPrintable(conf);
    EXPECT_FALSE(changes.switchTo("Nowhere"));

    ASSERT_TRUE(changes.remove(cafe));
    EXPECT_EQ(savedSsids(), QStringList{"Ward 3"});
    cmd.sendCommand("wpa_cli -i wlan0 reconfigure"); // what survives is what was saved
    EXPECT_EQ(savedSsids(), QStringList{"Ward 3"});
    EXPECT_FALSE(supplicant.savedConfig().contains(cafe.toUtf8().toHex()));
}

TEST_F(RealWpaTest, RefusedPassphraseLeavesNothingSaved)
{
    const std::string tooLong(64, 'p');
    const QString hex65(65, QLatin1Char('a'));
    for (const QString& passphrase : {QString("short"), QString::fromStdString(tooLong), hex65}) {
        EXPECT_EQ(changes.add("Ward 3", passphrase), WifiNetworkChanges::AddResult::Failed);
        EXPECT_TRUE(savedSsids().isEmpty()) << qPrintable(cmd.wireless_listnetwork());
        EXPECT_FALSE(supplicant.savedConfig().contains("network=")) << qPrintable(passphrase);
    }
    EXPECT_EQ(changes.add("Ward 3", "correct horse"), WifiNetworkChanges::AddResult::Joined);
    EXPECT_EQ(savedSsids(), QStringList{"Ward 3"});
    EXPECT_EQ(wpa::parseSignalPoll(cmd.wireless_getRSSI()), 0); // wired: no signal
    EXPECT_FALSE(cmd.wireless_is_connected());
}

// Routers print the key itself as 64 hexadecimal digits: wpa_supplicant
// takes it only unquoted, and refuses it quoted as a passphrase too long.
TEST_F(RealWpaTest, ARawKeyOf64HexDigitsIsTaken)
{
    const QString key = "00112233445566778899AABBCCDDEEFF00112233445566778899aabbccddeeff";
    EXPECT_EQ(changes.add("Ward 4", key), WifiNetworkChanges::AddResult::Joined);
    const QString conf = supplicant.savedConfig();
    EXPECT_TRUE(conf.contains("ssid=\"Ward 4\"\n\tpsk=" + key.toLower() + "\n"))
        << qPrintable(conf);

    const int id = wpa::findSavedNetwork(cmd.wireless_listnetwork(), "Ward 4");
    ASSERT_GE(id, 0);
    EXPECT_EQ(cmd.sendCommand2(
                  {"-i", "wlan0", "set_network", QString::number(id), "psk", '"' + key + '"'}),
              "FAIL\n");
}

// On "Clinic Guest", a wrong passphrase for "Lab": the saved file is as it
// was before the try, priorities included.
TEST_F(RealWpaTest, ARefusedJoinLeavesTheSavedFileAsItWas)
{
    ASSERT_EQ(changes.add("Clinic-WiFi", "screening2024"), WifiNetworkChanges::AddResult::Joined);
    ASSERT_EQ(changes.add("Clinic Guest", ""), WifiNetworkChanges::AddResult::Joined);
    ASSERT_TRUE(changes.switchTo("Clinic Guest"));
    const QString before = supplicant.savedConfig();
    ASSERT_TRUE(before.contains("priority=10")) << qPrintable(before);

    supplicant.refuse("Lab");
    EXPECT_EQ(changes.add("Lab", "not-the-one"), WifiNetworkChanges::AddResult::JoinFailed);
    EXPECT_EQ(supplicant.savedConfig(), before);
    EXPECT_EQ(savedSsids(), (QStringList{"Clinic-WiFi", "Clinic Guest"}));
    EXPECT_EQ(cmd.wireless_getpriority(1).trimmed(), "10");
}

} // namespace
