// The control service against the real wpa_supplicant, in a network
// namespace of the test's own with a veth interface named wlan0 and the wired
// driver: an O command's network must still be listed after the service's
// select step made wpa_supplicant re-read its configuration.
#include "wifiservice/wifiobject.h"

#include "servicetestkit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using servicetest::waitFor;

namespace {

struct Outcome {
    int status = -1;
    QString output;
};

Outcome runTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit) {
        return {-1, QString::fromLocal8Bit(p.readAll())};
    }
    return {p.exitCode(), QString::fromLocal8Bit(p.readAll())};
}

class RealSupplicant : public ::testing::Test {
protected:
    void SetUp() override
    {
        servicetest::ensureApplication();
        ASSERT_TRUE(dir.isValid());
        ns = QString("vornak-wifisvc-%1")
                 .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        const Outcome made = runTool("ip", {"netns", "add", ns});
        if (made.status != 0) {
            GTEST_SKIP() << "network namespaces are not allowed here (ip netns add: "
                         << made.output.trimmed().toStdString() << ")";
        }
        haveNamespace = true;
        // Entering a namespace needs a mount namespace of the test's own (not
        // given inside a plain chroot, for one).
        const Outcome entered = runTool("ip", {"-n", ns, "link", "show"});
        if (entered.status != 0) {
            GTEST_SKIP() << "network namespaces cannot be entered here (ip -n: "
                         << entered.output.trimmed().toStdString() << ")";
        }
        for (const QStringList& step :
             {QStringList{"link", "add", "wlan0", "type", "veth", "peer", "name", "wlan0peer"},
              QStringList{"link", "set", "wlan0", "up"},
              QStringList{"link", "set", "wlan0peer", "up"}}) {
            const Outcome o = runTool("ip", QStringList{"-n", ns} + step);
            ASSERT_EQ(o.status, 0) << o.output.toStdString();
        }
        ctrlDir = dir.filePath("ctrl");
        confPath = dir.filePath("wpa.conf");
        QFile conf(confPath);
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write(QString("ctrl_interface=%1\nupdate_config=1\n").arg(ctrlDir).toUtf8());
        conf.close();

        supplicant.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        supplicant.start("ip", {"netns", "exec", ns, "wpa_supplicant", "-D", "wired", "-i", "wlan0",
                                "-c", confPath});
        ASSERT_TRUE(supplicant.waitForStarted());
        ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(ctrlDir + "/wlan0"); }))
            << "wpa_supplicant did not open its control socket";

        // The board's wpa_cli is the real one, pointed at this supplicant.
        const QString bin = dir.filePath("bin");
        QDir().mkpath(bin);
        QFile wrapper(bin + "/wpa_cli");
        ASSERT_TRUE(wrapper.open(QIODevice::WriteOnly));
        wrapper.write(QString("#!/bin/sh\nexec wpa_cli -p '%1' \"$@\"\n").arg(ctrlDir).toUtf8());
        wrapper.close();
        wrapper.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        ::setenv("VORNAK_SIM_BIN", bin.toLocal8Bit().constData(), 1);
        ::setenv("VORNAK_ROOT", dir.filePath("root").toLocal8Bit().constData(), 1);
    }

    void TearDown() override
    {
        service.reset();
        if (supplicant.state() != QProcess::NotRunning) {
            supplicant.terminate();
            if (!supplicant.waitForFinished(5000)) {
                supplicant.kill();
                supplicant.waitForFinished(5000);
            }
        }
        if (haveNamespace) {
            runTool("ip", {"netns", "del", ns});
        }
    }

    Outcome wpaCli(const QStringList& args)
    {
        return runTool("wpa_cli", QStringList{"-p", ctrlDir, "-i", "wlan0"} + args);
    }

    QTemporaryDir dir;
    QString ns;
    bool haveNamespace = false;
    QString ctrlDir;
    QString confPath;
    QProcess supplicant;
    std::unique_ptr<WifiObject> service;
};

} // namespace

TEST_F(RealSupplicant, AnOpenNetworkIsStillListedAfterTheServiceJoinedIt)
{
    service = std::make_unique<WifiObject>();
    servicetest::Client client(WifiObject::kConnectServerName);
    ASSERT_TRUE(client.connected());
    const int before = servicetest::traceCount("connectthread--");
    client.send("O|vornak lab open|");
    ASSERT_TRUE(waitFor([&] { return servicetest::traceCount("connectthread--") > before; }));

    const Outcome listed = wpaCli({"list_network"});
    ASSERT_EQ(listed.status, 0);
    EXPECT_TRUE(listed.output.contains("\tvornak lab open\t")) << listed.output.toStdString();

    QFile conf(confPath);
    ASSERT_TRUE(conf.open(QIODevice::ReadOnly));
    const QString saved = QString::fromUtf8(conf.readAll());
    EXPECT_TRUE(saved.contains("ssid=\"vornak lab open\"")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("priority=10")) << saved.toStdString();

    // A saved network is found again by its SSID with the blanks: D removes it.
    const int afterOpen = servicetest::traceCount("connectthread--");
    client.send("D|vornak lab open|");
    ASSERT_TRUE(waitFor([&] { return servicetest::traceCount("connectthread--") > afterOpen; }));
    EXPECT_FALSE(wpaCli({"list_network"}).output.contains("vornak lab open"));
}
