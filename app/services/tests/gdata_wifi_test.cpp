// GData's Wi-Fi state on the simulated board: the lists DeviceThread fills
// from the wpa_cli stand-in, the DHCP client once per association, the
// signal strength, and the refresh request after a refused join.
#include "core/gdata.h"
#include "services/cmdutil.h"

#include "boardfixture.h"

#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr int kSettleMs = 20000; // a bound for a failure, not a pace

const char* const kNetworks =
    "02:00:00:00:0b:01\t2412\t-70\t[WPA2-PSK-CCMP][ESS]\tWard 3\tcorrect horse\n"
    "02:00:00:00:0b:02\t2437\t-40\t[ESS]\t100% Free\n"
    "02:00:00:00:0b:03\t5180\t-55\t[WPA2-PSK-CCMP][ESS]\tcaf\\xc3\\xa9\tpatisserie\n"
    "02:00:00:00:0b:04\t2462\t-50\t[WPA2-PSK-CCMP][ESS]\tWard 3\tcorrect horse\n"
    "02:00:00:00:0b:05\t2462\t-30\t[ESS]\t\n";

// Saved: the first network of kNetworks, joined.
const char* const kSaved = "0\tWard 3\tcorrect horse\tWPA-PSK\t0\t0\n";

class GDataWifiTest : public ::testing::Test {
protected:
    // One board root for the whole program: the board keeps its root once
    // it has read it.
    static BoardFixture& board()
    {
        static BoardFixture fixture;
        return fixture;
    }
    void SetUp() override
    {
        for (const char* name : {"wpa_saved", "wpa_running", "events", "faults"}) {
            board().writeSteering(name, "");
        }
        ::unlink((board().root() + "/sim/wpa_running").c_str());
        ::unlink((board().root() + "/sim/wpa_assoc").c_str());
        board().writeSteering("wpa_scan_ms", "100");
        board().writeSteering("networks", kNetworks);
        board().writeSteering("wpa_saved", kSaved);
        g_pCmdUtil = &cmd;
    }
    void TearDown() override { g_pCmdUtil = nullptr; }
    // Refreshes as DeviceThread does until the condition holds.
    bool refreshUntil(const std::function<bool()>& condition)
    {
        const QDeadlineTimer deadline(kSettleMs);
        while (!deadline.hasExpired()) {
            data.getWIFIInfo();
            if (condition()) {
                return true;
            }
            QThread::msleep(20);
        }
        return false;
    }
    bool connectedTo(const QString& ssid)
    {
        return refreshUntil([&] { return data.wifiLists().connectedSsid == ssid; });
    }
    int dhcpRuns() const
    {
        return static_cast<int>(board().events().count("udhcpc -i wlan0 -q -n -t 5 -T 3"));
    }

    CmdUtil cmd;
    GData data;
};

TEST_F(GDataWifiTest, RefreshFillsTheListsStrongestFirst)
{
    const QString info = data.getWIFIInfo();
    EXPECT_TRUE(info.startsWith("bssid / frequency")) << qPrintable(info);
    const GData::WifiLists lists = data.wifiLists();
    // The first line of an SSID wins, whatever its signal.
    EXPECT_EQ(lists.scanSsid, (QStringList{"100% Free", QString::fromUtf8("café"), "Ward 3"}));
    EXPECT_EQ(lists.scanSignal, (QStringList{"-40", "-55", "-70"}));
    EXPECT_EQ(lists.scanFlags,
              (QStringList{"[ESS]", "[WPA2-PSK-CCMP][ESS]", "[WPA2-PSK-CCMP][ESS]"}));
    EXPECT_EQ(lists.connectedSsid, "Ward 3");
    EXPECT_EQ(lists.savedSsid, QStringList{"Ward 3"});
    EXPECT_EQ(data.m_strLastBssid, "02:00:00:00:0b:04"); // the stronger of the two
    EXPECT_EQ(dhcpRuns(), 1);
}

TEST_F(GDataWifiTest, DhcpRunsOncePerAssociation)
{
    data.getWIFIInfo();
    data.getWIFIInfo();
    EXPECT_EQ(dhcpRuns(), 1);
    // The same network through another access point: a new association.
    board().writeSteering(
        "networks", "02:00:00:00:0b:09\t2412\t-35\t[WPA2-PSK-CCMP][ESS]\tWard 3\tcorrect horse\n");
    EXPECT_TRUE(refreshUntil([&] { return data.m_strLastBssid == "02:00:00:00:0b:09"; }));
    EXPECT_EQ(dhcpRuns(), 2);
    // Out of range: not connected, no DHCP, the last association kept.
    board().writeSteering("networks", "02:00:00:00:0b:02\t2437\t-40\t[ESS]\t100% Free\n");
    EXPECT_TRUE(connectedTo(""));
    EXPECT_EQ(dhcpRuns(), 2);
    EXPECT_EQ(data.m_strLastSsid, "Ward 3");
}

// DeviceThread's pass: a new association on a network that gives no lease
// still ends, and the lists and the signal strength go on.
TEST_F(GDataWifiTest, ARefreshGoesOnAfterADhcpWithoutALease)
{
    board().writeSteering("faults", "dhcp\n");
    EXPECT_FALSE(data.getWIFIInfo().isEmpty());
    EXPECT_EQ(dhcpRuns(), 1);
    EXPECT_EQ(data.wifiLists().connectedSsid, "Ward 3");
    data.getRSSI();
    EXPECT_EQ(data.m_nRssi, -50);
    EXPECT_FALSE(data.getWIFIInfo().isEmpty());
    EXPECT_EQ(dhcpRuns(), 1); // once per association, lease or not
}

TEST_F(GDataWifiTest, NoAnswerLeavesTheListsAsTheyWere)
{
    data.getWIFIInfo();
    board().writeSteering("faults", "wpa-down\n");
    EXPECT_EQ(data.getWIFIInfo(), "");
    EXPECT_EQ(data.wifiLists().scanSsid.size(), 3);
    EXPECT_EQ(data.wifiLists().connectedSsid, "Ward 3");
    data.getRSSI();
    EXPECT_EQ(data.m_nRssi, 0);
    board().writeSteering("faults", "");
    data.getRSSI();
    EXPECT_EQ(data.m_nRssi, -50);
}

TEST_F(GDataWifiTest, SwitchDeleteAndRefusedJoin)
{
    EXPECT_TRUE(data.addWIFI("100% Free", ""));
    EXPECT_FALSE(data.m_bWifiRefresh);
    EXPECT_TRUE(connectedTo("100% Free"));
    EXPECT_TRUE(data.switchWIFI("Ward 3"));
    EXPECT_TRUE(connectedTo("Ward 3"));
    EXPECT_TRUE(data.deleteWIFI("100% Free"));
    EXPECT_FALSE(data.deleteWIFI("100% Free"));

    // A wrong passphrase: refused, the entry removed, a refresh asked for.
    EXPECT_FALSE(data.addWIFI(QString::fromUtf8("café"), "wrong one"));
    EXPECT_TRUE(data.m_bWifiRefresh);
    data.getWIFIInfo();
    EXPECT_EQ(data.wifiLists().savedSsid, QStringList{"Ward 3"});
}

TEST(GDataWifi, DecodesSsidsAsWpaCliPrintsThem)
{
    EXPECT_EQ(GData::SSIDDecode("100% caf\\xc3\\xa9 \\\\ \\\"x\\\""),
              QString::fromUtf8("100% café \\ \"x\""));
    EXPECT_EQ(GData::SSIDDecode("100%41"), "100%41");
}

} // namespace
