// The command runner and the network changes on the simulated board: a spy
// in place of wpa_cli shows what reaches the program, the wpa_cli stand-in
// answers as wpa_supplicant does.
#include "services/cmdutil.h"
#include "services/traceredact.h"
#include "services/wifinetworkchanges.h"
#include "services/wpatables.h"

#include "boardfixture.h"

#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int kFastPollMs = 5;

// Two access points: a WPA2 one and an open one.
const char* const kTwoNetworks =
    "02:00:00:00:0a:01\t2437\t-45\t[WPA2-PSK-CCMP][ESS]\tWard 3\tcorrect horse\n"
    "02:00:00:00:0a:02\t2412\t-60\t[ESS]\t100% Free\n";

class SpyTest : public ::testing::Test {
protected:
    void SetUp() override { board.useWpaSpy(); }
    BoardFixture board;
    CmdUtil cmd;
};

TEST_F(SpyTest, UserTextReachesWpaCliAsOneQuotedArgument)
{
    const QString ssid = QString::fromUtf8("a b\"c;d $(reboot) `id` café");
    EXPECT_EQ(cmd.wireless_setssid(7, ssid), "OK\n");
    EXPECT_EQ(cmd.wireless_setpsk(7, "pass word;$HOME"), "OK\n");
    // 64 hexadecimal digits are the key itself, which wpa_supplicant takes
    // only unquoted; one digit more or less is a passphrase.
    const QString key = "0123456789abcdefABCDEF0123456789abcdefABCDEF0123456789abcdef0123";
    cmd.wireless_setpsk(7, key);
    cmd.wireless_setpsk(7, key.left(63));
    const QStringList calls = board.spyCalls();
    ASSERT_EQ(calls.size(), 4);
    EXPECT_EQ(calls[0], QString::fromUtf8("[-i][wlan0][set_network][7][ssid][\"a b\"c;d $(reboot) "
                                          "`id` café\"]"));
    EXPECT_EQ(calls[1], "[-i][wlan0][set_network][7][psk][\"pass word;$HOME\"]");
    EXPECT_EQ(calls[2], "[-i][wlan0][set_network][7][psk][" + key + "]");
    EXPECT_EQ(calls[3], "[-i][wlan0][set_network][7][psk][\"" + key.left(63) + "\"]");
    EXPECT_TRUE(board.events().isEmpty()); // nothing else ran
}

QStringList g_lines;
void keepLine(QtMsgType, const QMessageLogContext&, const QString& msg)
{
    g_lines << msg;
}

// A wpa_cli that repeats what it was given: its answer is traced, the
// passphrase in it is not.
TEST_F(SpyTest, APassphraseInWpaClisAnswerIsMaskedInTheTrace)
{
    board.setSpyAnswer("set_network", "FAIL: bad value 'tea for two'\n");
    g_lines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepLine);
    installTraceRedaction();
    cmd.wireless_setpsk(7, "tea for two");
    qInstallMessageHandler(previous);
    EXPECT_TRUE(g_lines.contains("sendCommand2 Result[FAIL: bad value '***'\n]"))
        << g_lines.join('|').toStdString();
    EXPECT_FALSE(g_lines.join('|').contains("tea for two"));
}

TEST_F(SpyTest, KeyManagementRunsOnlyForTheThreeModes)
{
    for (const char* mode : {"WPA-PSK", "none", "", "NONE "}) {
        EXPECT_EQ(cmd.wireless_setkeymgmt(3, mode), "") << mode;
    }
    EXPECT_TRUE(board.spyCalls().isEmpty());
    cmd.wireless_setkeymgmt(3, "NONE");
    cmd.wireless_setkeymgmt(3, "WPA2_PSK");
    EXPECT_EQ(board.spyCalls(), (QStringList{"[-i][wlan0][set_network][3][key_mgmt][NONE]",
                                             "[-i][wlan0][set_network][3][key_mgmt][WPA2_PSK]"}));
}

TEST_F(SpyTest, ShortAnswerIsCutAt128Bytes)
{
    const std::string exact(CmdUtil::kShortAnswerBytes, 'a');
    board.setSpyAnswer("set_network", exact);
    EXPECT_EQ(cmd.wireless_setssid(1, "x").toStdString(), exact);
    board.setSpyAnswer("set_network", exact + "bcd\n" + std::string(100000, 'z'));
    EXPECT_EQ(cmd.wireless_setssid(1, "x").toStdString(), exact);
    board.setSpyAnswer("set_network", "");
    EXPECT_EQ(cmd.wireless_setssid(1, "x"), "");
}

TEST_F(SpyTest, SelectGivesTheChosenNetworkPriorityTenAndSaves)
{
    board.setSpyAnswer("list_network", "network id / ssid / bssid / flags\n"
                                       "0\tA\tany\t\n"
                                       " 4 \tB\tany\t[CURRENT]\n"
                                       "5\ttwo fields\n"
                                       "\n");
    EXPECT_TRUE(wpa::isOk(cmd.wireless_selectnetwork(4)));
    EXPECT_EQ(board.spyCalls(), (QStringList{
                                    "[-i][wlan0][list_network]",
                                    "[-i][wlan0][set_network][0][priority][1]",
                                    "[-i][wlan0][set_network][4][priority][10]",
                                    "[-i][wlan0][enable_network][all]",
                                    "[-i][wlan0][save_config]",
                                    "[-i][wlan0][reassociate]",
                                }));
}

TEST_F(SpyTest, SelectOnAnEmptyListStillEnablesAndSaves)
{
    board.setSpyAnswer("list_network", "network id / ssid / bssid / flags\n");
    board.setSpyAnswer("save_config", "FAIL\n");
    EXPECT_EQ(cmd.wireless_selectnetwork(0), "FAIL\n");
    EXPECT_EQ(board.spyCalls(),
              (QStringList{"[-i][wlan0][list_network]", "[-i][wlan0][enable_network][all]",
                           "[-i][wlan0][save_config]"}));
}

TEST_F(SpyTest, ConnectedOnlyWhenTheStateLineSaysSo)
{
    board.setSpyAnswer("status", "bssid=02:00:00:00:0a:01\nssid=Ward 3\nwpa_state=COMPLETED\n");
    EXPECT_TRUE(cmd.wireless_is_connected());
    board.setSpyAnswer("status", "ssid=wpa_state=COMPLETED\nwpa_state=SCANNING\n");
    EXPECT_FALSE(cmd.wireless_is_connected());
    board.setSpyAnswer("status", "");
    EXPECT_FALSE(cmd.wireless_is_connected());
}

TEST_F(SpyTest, AnAddThatGetsNoIdTouchesNoOtherNetwork)
{
    board.setSpyAnswer("list_network", "network id / ssid / bssid / flags\n0\tHome\tany\t\n");
    board.setSpyAnswer("add_network", "FAIL\n");
    EXPECT_EQ(WifiNetworkChanges(cmd, kFastPollMs).add("Other", "secret99"),
              WifiNetworkChanges::AddResult::Failed);
    EXPECT_EQ(board.spyCalls(),
              (QStringList{"[-i][wlan0][list_network]", "[-i][wlan0][get_network][0][priority]",
                           "[-i][wlan0][status]", "[-i][wlan0][add_network]"}));
}

TEST_F(SpyTest, AddOpenNetworkSendsNoPassphraseAndSavesOnceJoined)
{
    board.setSpyAnswer("list_network", "network id / ssid / bssid / flags\n0\tHome\tany\t\n");
    board.setSpyAnswer("add_network", "1\n");
    board.setSpyAnswer("status", "bssid=02:00:00:00:0a:02\nssid=Open\nwpa_state=COMPLETED\n");
    WifiNetworkChanges changes(cmd, kFastPollMs);
    EXPECT_EQ(changes.add("Home", ""), WifiNetworkChanges::AddResult::Failed); // already saved
    EXPECT_EQ(board.spyCalls(), QStringList{"[-i][wlan0][list_network]"});

    EXPECT_EQ(changes.add("Open", ""), WifiNetworkChanges::AddResult::Joined);
    EXPECT_EQ(board.spyCalls().mid(1), (QStringList{
                                           "[-i][wlan0][list_network]",
                                           "[-i][wlan0][get_network][0][priority]",
                                           "[-i][wlan0][status]",
                                           "[-i][wlan0][add_network]",
                                           "[-i][wlan0][set_network][1][ssid][\"Open\"]",
                                           "[-i][wlan0][set_network][1][key_mgmt][NONE]",
                                           "[-i][wlan0][list_network]",
                                           "[-i][wlan0][set_network][0][priority][1]",
                                           "[-i][wlan0][enable_network][all]",
                                           "[-i][wlan0][save_config]",
                                           "[-i][wlan0][reassociate]",
                                           "[-i][wlan0][status]",
                                           "[-i][wlan0][list_network]",
                                           "[-i][wlan0][save_config]",
                                       }));
}

// On "Clinic Guest", a wrong passphrase for "Lab": wpa_supplicant leaves Lab
// aside and chooses again by the priorities of the selection, which would
// take it to "Clinic-WiFi". The priorities go back and are saved, and the
// device is sent back to its network unless it is still there.
TEST_F(SpyTest, ARefusedJoinPutsPrioritiesBackAndReturnsToTheNetworkItWasOn)
{
    const std::string header = "network id / ssid / bssid / flags\n";
    const std::string saved = header + "0\tClinic-WiFi\tany\t\n1\tClinic Guest\tany\t[CURRENT]\n";
    struct Case {
        const char* after; // the network the device is on when the refusal is seen
        bool reassociate;
    };
    for (const Case& c : {Case{"Clinic-WiFi", true}, Case{"Clinic Guest", false}}) {
        board.setSpyAnswer("list_network.once", saved);
        board.setSpyAnswer("list_network", saved + "2\tLab\tany\t[TEMP-DISABLED]\n");
        board.setSpyAnswer("get_network.0", "1\n");
        board.setSpyAnswer("get_network.1", "10\n");
        board.setSpyAnswer("add_network", "2\n");
        board.setSpyAnswer("status.once", "ssid=Clinic Guest\nwpa_state=COMPLETED\n");
        board.setSpyAnswer("status", std::string("ssid=") + c.after + "\nwpa_state=COMPLETED\n");
        const int before = board.spyCalls().size();
        EXPECT_EQ(WifiNetworkChanges(cmd, kFastPollMs).add("Lab", "not-the-one"),
                  WifiNetworkChanges::AddResult::JoinFailed);
        QStringList expected{
            "[-i][wlan0][remove_network][2]",
            "[-i][wlan0][set_network][0][priority][1]",
            "[-i][wlan0][set_network][1][priority][10]",
            "[-i][wlan0][save_config]",
            "[-i][wlan0][status]",
        };
        if (c.reassociate) {
            expected << "[-i][wlan0][reassociate]";
        }
        const QStringList calls = board.spyCalls().mid(before);
        EXPECT_EQ(calls.mid(calls.size() - expected.size()), expected) << c.after;
        // The refusal was read after the selection had given Lab priority 10.
        EXPECT_TRUE(calls.contains("[-i][wlan0][set_network][2][priority][10]")) << c.after;
    }
}

TEST(CmdUtil, ProgramsThatCannotStartGiveEmptyText)
{
    BoardFixture board;
    CmdUtil cmd;
    QStringList args{"x"};
    EXPECT_EQ(cmd.sendCommand("/root/no-such-program", args), "");
    EXPECT_EQ(cmd.sendCommand(""), "");
}

TEST(CmdUtil, PowerAndDhcpReachOnlyTheStandIns)
{
    BoardFixture board;
    CmdUtil cmd;
    cmd.poweroff();
    cmd.reboot();
    EXPECT_TRUE(cmd.wireless_udhcpnetwork().contains("lease of"));
    EXPECT_EQ(board.events(),
              (QStringList{"poweroff", "reboot", "udhcpc -i wlan0 -q -n -t 5 -T 3"}));
}

// On a network that gives no lease the DHCP client gives up by itself after
// its discovers; one that would retry for ever is killed at the bound.
TEST(CmdUtil, DhcpWithoutALeaseEnds)
{
    BoardFixture board;
    board.writeSteering("faults", "dhcp\n");
    CmdUtil cmd;
    const QString gaveUp = cmd.wireless_udhcpnetwork();
    EXPECT_EQ(gaveUp.count("broadcasting discover"), 5) << qPrintable(gaveUp);
    EXPECT_TRUE(gaveUp.endsWith("udhcpc: no lease, failing\n")) << qPrintable(gaveUp);

    const QString killed = cmd.sendCommand("udhcpc -i wlan0 -q", 200);
    EXPECT_TRUE(killed.startsWith("udhcpc: started")) << qPrintable(killed);
    EXPECT_FALSE(killed.contains("failing")) << qPrintable(killed);
}

// The stand-in at a quicker pace than a real radio: the join polls are
// shortened to match, leaving the fifteen of them time enough to see a
// refused handshake (scan, association, 0.9 s of handshake, disconnection)
// end with the network left aside.
constexpr int kStandInPollMs = 150;
constexpr int kSettleMs = 20000; // a bound for a failure, not a pace

class StandInTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        board.writeSteering("networks", kTwoNetworks);
        board.writeSteering("wpa_saved", "");
        board.writeSteering("wpa_scan_ms", "100");
        board.writeSteering("wpa_handshake_ms", "900");
    }
    QString savedSsids() const
    {
        QStringList names;
        for (const auto& n : wpa::parseSavedNetworks(cmd.wireless_listnetwork())) {
            names << n.ssid;
        }
        return names.join(',');
    }
    // Waits until wpa_supplicant reports this state on this network.
    bool waitForStatus(const QString& state, const QString& ssid) const
    {
        const QDeadlineTimer deadline(kSettleMs);
        while (!deadline.hasExpired()) {
            const wpa::Status status = wpa::parseStatus(cmd.wireless_getstatus());
            if (status.state == state && status.ssid == ssid) {
                return true;
            }
            QThread::msleep(20);
        }
        return false;
    }
    BoardFixture board;
    CmdUtil cmd;
    WifiNetworkChanges changes{cmd, kStandInPollMs};
};

TEST_F(StandInTest, EscapedSsidsRoundTrip)
{
    const QString ssid = QString::fromUtf8("100% café \\ \"x\"");
    const int id = cmd.wireless_addnetwork().trimmed().toInt();
    EXPECT_EQ(cmd.wireless_setssid(id, ssid), "OK\n");
    const QString list = cmd.wireless_listnetwork();
    EXPECT_TRUE(list.contains("\t100% caf\\xc3\\xa9 \\\\ \\\"x\\\"\tany\t")) << list.toStdString();
    EXPECT_EQ(wpa::findSavedNetwork(list, ssid), id);
}

TEST_F(StandInTest, AddJoinsAndSavesTheRightPassphrase)
{
    EXPECT_EQ(changes.add("Ward 3", "correct horse"), WifiNetworkChanges::AddResult::Joined);
    const auto status = wpa::parseStatus(cmd.wireless_getstatus());
    EXPECT_EQ(status.state, "COMPLETED");
    EXPECT_EQ(status.ssid, "Ward 3");
    EXPECT_EQ(wpa::parseSignalPoll(cmd.wireless_getRSSI()), -45);
    cmd.sendCommand("wpa_cli -i wlan0 reconfigure"); // what survives is what was saved
    EXPECT_EQ(savedSsids(), "Ward 3");
    EXPECT_EQ(changes.add("Ward 3", "correct horse"), WifiNetworkChanges::AddResult::Failed);
}

TEST_F(StandInTest, AddOpenNetworkJoinsWithoutPassphrase)
{
    EXPECT_EQ(changes.add("100% Free", ""), WifiNetworkChanges::AddResult::Joined);
    EXPECT_EQ(wpa::parseStatus(cmd.wireless_getstatus()).ssid, "100% Free");
    EXPECT_TRUE(cmd.wireless_is_connected());
}

TEST_F(StandInTest, FailedAddOrJoinLeavesNothingBehind)
{
    struct Case {
        const char* ssid;
        const char* passphrase;
        WifiNetworkChanges::AddResult result;
    };
    const std::string tooLong(64, 'p');
    const Case cases[] = {
        {"Ward 3", "short", WifiNetworkChanges::AddResult::Failed}, // 5 chars
        {"Ward 3", tooLong.c_str(), WifiNetworkChanges::AddResult::Failed},
        {"Ward 3", "wrong horse", WifiNetworkChanges::AddResult::JoinFailed},
        {"", "correct horse", WifiNetworkChanges::AddResult::Failed},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(changes.add(c.ssid, c.passphrase), c.result) << c.ssid << "/" << c.passphrase;
        EXPECT_EQ(savedSsids(), "") << c.passphrase;
        cmd.sendCommand("wpa_cli -i wlan0 reconfigure");
        EXPECT_EQ(savedSsids(), "") << c.passphrase;
    }
    // The half-made entries are gone: the right passphrase now joins.
    EXPECT_EQ(changes.add("Ward 3", "correct horse"), WifiNetworkChanges::AddResult::Joined);
}

TEST_F(StandInTest, JoinUndecidedAfterTheLastPollCountsAsJoined)
{
    // Out of range, or (for wpa_supplicant) no security that fits the access
    // point: it never tries, and keeps scanning.
    EXPECT_EQ(changes.add("Far Away", "somewhere"), WifiNetworkChanges::AddResult::Joined);
    EXPECT_EQ(changes.add("Ward 3", ""), WifiNetworkChanges::AddResult::Joined);
    EXPECT_EQ(wpa::parseStatus(cmd.wireless_getstatus()).state, "SCANNING");
    EXPECT_EQ(savedSsids(), "Far Away,Ward 3");
}

// Access points that are not good ones: the states on the way to a join
// decide nothing, wpa_supplicant's own refusal does. Each case polls fast
// enough to see the state that must not decide it (the 100 ms of
// DISCONNECTED between two access points); a loaded machine only slows the
// polls, and fifteen of them undecided still count as a join.
TEST_F(StandInTest, TheJoinWaitsForWpaSupplicantsOwnVerdict)
{
    const std::string rawKey = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789ABCDEF";
    struct Case {
        std::string networks;
        const char* passphrase;
        int pollMs;
        WifiNetworkChanges::AddResult result;
    };
    const Case cases[] = {
        // The right passphrase over a lossy link: 1.12 s of 4WAY_HANDSHAKE.
        {"02:00:00:00:0a:01\t2437\t-45\t[WPA2-PSK-CCMP][ESS]\tWard 3\tcorrect horse\tslow\n",
         "correct horse", kStandInPollMs, WifiNetworkChanges::AddResult::Joined},
        // The strongest access point refuses the association; the next one
        // of the same SSID takes it after a DISCONNECTED.
        {"02:00:00:00:0a:01\t2437\t-40\t[WPA2-PSK-CCMP][ESS]\tWard 3\tcorrect horse\treject\n"
         "02:00:00:00:0a:03\t2462\t-55\t[WPA2-PSK-CCMP][ESS]\tWard 3\tcorrect horse\n",
         "correct horse", 40, WifiNetworkChanges::AddResult::Joined},
        // A wrong passphrase refused at once: the polls see no handshake,
        // only the network left aside.
        {"02:00:00:00:0a:01\t2437\t-45\t[WPA2-PSK-CCMP][ESS]\tWard 3\tcorrect horse\tfast-fail\n",
         "wrong horse", kStandInPollMs, WifiNetworkChanges::AddResult::JoinFailed},
        // The raw key itself.
        {"02:00:00:00:0a:01\t2437\t-45\t[WPA2-PSK-CCMP][ESS]\tWard 3\t" + rawKey + "\n",
         rawKey.c_str(), kStandInPollMs, WifiNetworkChanges::AddResult::Joined},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.networks);
        board.writeSteering("networks", c.networks);
        board.writeSteering("wpa_saved", "");
        cmd.sendCommand("wpa_cli -i wlan0 reconfigure"); // nothing held, no failure counted
        const bool joins = c.result == WifiNetworkChanges::AddResult::Joined;
        EXPECT_EQ(WifiNetworkChanges(cmd, c.pollMs).add("Ward 3", c.passphrase), c.result);
        if (joins) {
            EXPECT_TRUE(waitForStatus("COMPLETED", "Ward 3"));
        }
        cmd.sendCommand("wpa_cli -i wlan0 reconfigure"); // what survives is what was saved
        EXPECT_EQ(savedSsids(), joins ? "Ward 3" : "");
    }
}

// A device on one network: wpa_supplicant keeps it until told to select
// again, and goes back to it when the new one refuses the handshake.
TEST_F(StandInTest, AConnectedDeviceJoinsOnlyWithTheRightPassphrase)
{
    ASSERT_EQ(changes.add("100% Free", ""), WifiNetworkChanges::AddResult::Joined);
    ASSERT_TRUE(waitForStatus("COMPLETED", "100% Free"));

    EXPECT_EQ(changes.add("Ward 3", "wrong horse"), WifiNetworkChanges::AddResult::JoinFailed);
    EXPECT_EQ(savedSsids(), "100% Free");
    cmd.sendCommand("wpa_cli -i wlan0 reconfigure");
    EXPECT_EQ(savedSsids(), "100% Free");
    EXPECT_TRUE(waitForStatus("COMPLETED", "100% Free"));

    EXPECT_EQ(changes.add("Ward 3", "correct horse"), WifiNetworkChanges::AddResult::Joined);
    const auto status = wpa::parseStatus(cmd.wireless_getstatus());
    EXPECT_EQ(status.state, "COMPLETED");
    EXPECT_EQ(status.ssid, "Ward 3");
    cmd.sendCommand("wpa_cli -i wlan0 reconfigure");
    EXPECT_EQ(savedSsids(), "100% Free,Ward 3");
}

TEST_F(StandInTest, SwitchMovesToTheChosenNetworkAndDeleteActsOnTheLastEntry)
{
    ASSERT_EQ(changes.add("Ward 3", "correct horse"), WifiNetworkChanges::AddResult::Joined);
    ASSERT_EQ(changes.add("100% Free", ""), WifiNetworkChanges::AddResult::Joined);
    EXPECT_TRUE(waitForStatus("COMPLETED", "100% Free"));
    EXPECT_TRUE(changes.switchTo("Ward 3"));
    EXPECT_TRUE(waitForStatus("COMPLETED", "Ward 3"));
    EXPECT_TRUE(changes.switchTo("100% Free"));
    EXPECT_TRUE(waitForStatus("COMPLETED", "100% Free"));
    EXPECT_FALSE(changes.switchTo("Nowhere"));

    // A second entry of one SSID: the last listed is the one acted on.
    const int dup = cmd.wireless_addnetwork().trimmed().toInt();
    cmd.wireless_setssid(dup, "Ward 3");
    EXPECT_TRUE(changes.remove("Ward 3"));
    const auto nets = wpa::parseSavedNetworks(cmd.wireless_listnetwork());
    ASSERT_EQ(nets.size(), 2u);
    EXPECT_EQ(nets[0].ssid, "Ward 3");
    EXPECT_NE(nets[0].id, dup);
    EXPECT_TRUE(changes.remove("Ward 3"));
    EXPECT_FALSE(changes.remove("Ward 3"));
    cmd.sendCommand("wpa_cli -i wlan0 reconfigure");
    EXPECT_EQ(savedSsids(), "100% Free");
}

// The stand-in itself: what makes wpa_supplicant leave its network, and what
// does not.
TEST_F(StandInTest, OnlyASelectionMovesTheAssociation)
{
    ASSERT_EQ(changes.add("100% Free", ""), WifiNetworkChanges::AddResult::Joined);
    ASSERT_TRUE(waitForStatus("COMPLETED", "100% Free"));
    const int ward = cmd.wireless_addnetwork().trimmed().toInt();
    ASSERT_TRUE(wpa::isOk(cmd.wireless_setssid(ward, "Ward 3")));
    ASSERT_TRUE(wpa::isOk(cmd.wireless_setpsk(ward, "correct horse")));
    cmd.wireless_setpriority(ward, 10);
    cmd.wireless_enableallnetwork();
    cmd.wireless_saveconfig();
    // A scan's time and more: still on the network it had.
    QThread::msleep(600);
    EXPECT_TRUE(waitForStatus("COMPLETED", "100% Free"));
    EXPECT_TRUE(cmd.wireless_listnetwork().contains("100% Free\tany\t[CURRENT]"));

    ASSERT_TRUE(wpa::isOk(cmd.wireless_reassociate()));
    EXPECT_TRUE(waitForStatus("COMPLETED", "Ward 3"));
    EXPECT_TRUE(cmd.wireless_listnetwork().contains("Ward 3\tany\t[CURRENT]"));

    // The network it is on goes out of range: the next best one is joined.
    board.writeSteering("networks", "02:00:00:00:0a:02\t2412\t-60\t[ESS]\t100% Free\n");
    EXPECT_TRUE(waitForStatus("COMPLETED", "100% Free"));

    // A wrong passphrase: the handshake is seen failing, the network is left
    // aside, and the device goes back to the other one.
    board.writeSteering("networks", kTwoNetworks);
    ASSERT_TRUE(wpa::isOk(cmd.wireless_setpsk(ward, "wrong horse")));
    ASSERT_TRUE(wpa::isOk(cmd.wireless_reassociate()));
    EXPECT_TRUE(waitForStatus("4WAY_HANDSHAKE", "Ward 3"));
    EXPECT_TRUE(waitForStatus("COMPLETED", "100% Free"));
    EXPECT_TRUE(cmd.wireless_listnetwork().contains("Ward 3\tany\t[TEMP-DISABLED]"));

    // select_network disables every other network, and a save keeps that.
    ASSERT_TRUE(wpa::isOk(cmd.sendCommand("wpa_cli -i wlan0 select_network 0")));
    cmd.wireless_saveconfig();
    EXPECT_TRUE(cmd.wireless_listnetwork().contains("Ward 3\tany\t[DISABLED]"));
}

} // namespace
