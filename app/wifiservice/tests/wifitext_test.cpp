// The service's command and answer texts.
#include "wifiservice/wifitext.h"

#include <gtest/gtest.h>

using wifitext::ServiceCommand;
using Kind = ServiceCommand::Kind;

TEST(WifiText, CommandsAreReadByTheirFieldCount)
{
    struct Case {
        const char* message;
        Kind kind;
        const char* ssid;
        const char* passphrase;
    } cases[] = {
        {"A|lab|secret99", Kind::AddSecured, "lab", "secret99"},
        {"A|lab|secret99|ignored", Kind::AddSecured, "lab", "secret99"},
        {"O|cafe||", Kind::AddOpen, "cafe", ""},
        {"H|home net|", Kind::Select, "home net", ""},
        {"H|home net", Kind::None, "", ""},
        {"D|x|y", Kind::Delete, "x", "y"},
        {"D", Kind::None, "", ""},
        {"P|reboot", Kind::Reboot, "", ""},
        {"P|poweroff|later", Kind::PowerOff, "", ""},
        {"P", Kind::None, "", ""},
        {"P|halt", Kind::None, "", ""},
        {"Z|a|b", Kind::None, "", ""},
        {"a|lab|secret99", Kind::None, "", ""},
        {"", Kind::None, "", ""},
        // Two commands that arrived as one message: only the first counts.
        {"H|one|O|two|", Kind::Select, "one", "O"},
    };
    for (const Case& c : cases) {
        const ServiceCommand cmd = wifitext::parseCommand(QString::fromUtf8(c.message));
        EXPECT_EQ(cmd.kind, c.kind) << c.message;
        EXPECT_EQ(cmd.ssid, QString::fromUtf8(c.ssid)) << c.message;
        EXPECT_EQ(cmd.passphrase, QString::fromUtf8(c.passphrase)) << c.message;
    }
}

TEST(WifiText, TracesNeverCarryThePassphrase)
{
    const QString traced = wifitext::maskedForTrace("A|lab|hunter2hunter2|x");
    EXPECT_FALSE(traced.contains("hunter2"));
    EXPECT_TRUE(traced.startsWith("A|lab|"));
    EXPECT_EQ(traced, "A|lab|******|******");
    // A passphrase holding "|" spills into the ignored fields; none of it shows.
    EXPECT_EQ(wifitext::maskedForTrace("A|Home|pa|ss|word"), "A|Home|******|******|******");
    EXPECT_EQ(wifitext::maskedForTrace("O|lab|open"), "O|lab|open");
    EXPECT_EQ(wifitext::maskedForTrace("A|lab"), "A|lab");
}

TEST(WifiText, ListedSsidsAreTrimmedOnlyAtTheirEnds)
{
    const QString list = "network id / ssid / bssid / flags\n"
                         "0\thome net\tany\t[CURRENT]\n"
                         " 1 \t  lab  \tany\t\n"
                         "2\tshort\n"
                         "3\thome net\tany\t\n";
    const auto rows = wifitext::listedNetworks(list);
    ASSERT_EQ(rows.size(), 5); // the empty part behind the last line end counts
    EXPECT_EQ(rows[0].ssid, "home net");
    EXPECT_EQ(rows[1].id, "1");
    EXPECT_EQ(rows[1].ssid, "lab");
    EXPECT_EQ(rows[2].fieldCount, 2);
    EXPECT_EQ(wifitext::savedNetworkId(rows, "home net"), 3); // the last match wins
    EXPECT_EQ(wifitext::savedNetworkId(rows, "lab"), 1);
    EXPECT_EQ(wifitext::savedNetworkId(rows, "homenet"), -1);
    EXPECT_EQ(wifitext::savedNetworkId(rows, "short"), -1);
    EXPECT_TRUE(wifitext::listedNetworks("network id / ssid / bssid / flags").isEmpty());
    EXPECT_EQ(wifitext::savedNetworkId(wifitext::listedNetworks(""), ""), -1);
}

TEST(WifiText, TheAssociationIsReadUndecodedAndOnlyFromItsOwnKeys)
{
    struct Case {
        const char* answer;
        const char* bssid;
        const char* ssid;
        const char* state;
    } cases[] = {
        {"bssid=02:00:00:00:01:00\nfreq=2412\nssid=caf\\xc3\\xa9 \\\"x\\\"\nid=0\n"
         "wpa_state=COMPLETED\n",
         "02:00:00:00:01:00", "caf\\xc3\\xa9\\\"x\\\"", "COMPLETED"},
        // An SSID that looks like a state line is only an SSID.
        {"ssid=wpa_state=COMPLETED\nwpa_state=SCANNING\n", "", "wpa_state=COMPLETED", "SCANNING"},
        {"ssid=x\nwpa_state=4WAY_HANDSHAKE\np2p_device_address=02:00:00:00:00:00\n", "", "x",
         "4WAY_HANDSHAKE"},
        {" wpa_state = DISCONNECTED \n", "", "", "DISCONNECTED"},
        {"wpa_state=SCANNING\nwpa_state=COMPLETED", "", "", "COMPLETED"}, // the last line wins
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        const auto s = wifitext::associationStatus(QString::fromLatin1(c.answer));
        EXPECT_EQ(s.bssid, QString::fromLatin1(c.bssid)) << c.answer;
        EXPECT_EQ(s.ssid, QString::fromLatin1(c.ssid)) << c.answer;
        EXPECT_EQ(s.state, QString::fromLatin1(c.state)) << c.answer;
    }
}
