// The control service driven over its two local sockets by real clients,
// with a stand-in wpa_cli behind it.
#include "wifiservice/wifiobject.h"

#include "fakewpacli.h"
#include "servicetestkit.h"

#include <gtest/gtest.h>

#include <memory>

using servicetest::Client;
using servicetest::traceCount;
using servicetest::waitFor;

namespace {

const QString kWorkerDone = "connectthread--";
const QString kConnectAccepted = "onConnectConnection --";

class Service : public ::testing::Test {
protected:
    void SetUp() override
    {
        servicetest::ensureApplication();
        servicetest::clearTraces();
        service = std::make_unique<WifiObject>();
        ASSERT_EQ(traceCount("listen -- 1 1"), 1);
    }
    void TearDown() override { service.reset(); }

    // A client of the command socket that the service has taken on.
    std::unique_ptr<Client> commandClient()
    {
        const int before = traceCount(kConnectAccepted);
        auto c = std::make_unique<Client>(WifiObject::kConnectServerName);
        EXPECT_TRUE(c->connected());
        EXPECT_TRUE(waitFor([&] { return traceCount(kConnectAccepted) > before; }));
        return c;
    }

    // Sends one command and waits until its worker has ended.
    void runCommand(Client& c, const QByteArray& message)
    {
        const int before = traceCount(kWorkerDone);
        c.send(message);
        ASSERT_TRUE(waitFor([&] { return traceCount(kWorkerDone) > before; })) << message.data();
    }

    QList<QStringList> changes() const
    {
        return board.wpaCalls(
            {"add_network", "set_network", "remove_network", "save_config", "reconfigure"});
    }

    FakeBoard board;
    std::unique_ptr<WifiObject> service;
};

} // namespace

TEST_F(Service, OpenSelectAndDeleteKeepTheSavedConfigurationRight)
{
    board.setNetworks({"0\thome net"}, {"0\thome net"});
    auto c = commandClient();

    runCommand(*c, "O|cafe open|unused");
    // Saved before wpa_supplicant re-read its file, so the new entry stays.
    EXPECT_EQ(board.runningSsids(), (QStringList{"home net", "cafe open"}));
    EXPECT_EQ(board.savedSsids(), (QStringList{"home net", "cafe open"}));
    const auto open = changes();
    ASSERT_GE(open.size(), 4);
    EXPECT_EQ(open[0], QStringList{"add_network"});
    EXPECT_EQ(open[1], (QStringList{"set_network", "1", "ssid", "\"cafe open\""}));
    EXPECT_EQ(open[2], (QStringList{"set_network", "1", "key_mgmt", "NONE"}));

    // The SSID with a blank matches its saved entry.
    const auto before = changes().size();
    runCommand(*c, "H|home net|");
    const auto select = changes().mid(before);
    const QList<QStringList> expectedSelect = {
        {"set_network", "0", "priority", "10"},
        {"set_network", "1", "priority", "1"},
        {"save_config"},
        {"reconfigure"},
    };
    EXPECT_EQ(select, expectedSelect);

    runCommand(*c, "D|home net|");
    EXPECT_EQ(board.savedSsids(), QStringList{"cafe open"});
    EXPECT_EQ(board.runningSsids(), QStringList{"cafe open"});

    // An open network that is already saved is not added again.
    const auto adds = board.wpaCalls({"add_network"}).size();
    runCommand(*c, "O|cafe open|");
    EXPECT_EQ(board.wpaCalls({"add_network"}).size(), adds);
    EXPECT_TRUE(c->received().isEmpty()); // success is silent
}

TEST_F(Service, AFailedSecuredJoinIsReportedToTheStoredClientAndForgotten)
{
    board.setRefused({"lab net"});
    auto first = commandClient();
    auto second = commandClient();

    // The newer client takes over the replies; the first may still command.
    runCommand(*first, "A|lab net|hunter2hunter2|ignored");
    ASSERT_TRUE(waitFor([&] { return second->received() == "4WAY_HANDSHAKE"; }));
    EXPECT_TRUE(first->received().isEmpty());

    const auto calls = changes();
    ASSERT_GE(calls.size(), 4);
    EXPECT_EQ(calls[1], (QStringList{"set_network", "0", "ssid", "\"lab net\""}));
    EXPECT_EQ(calls[2], (QStringList{"set_network", "0", "psk", "\"hunter2hunter2\""}));
    EXPECT_EQ(calls[calls.size() - 2], (QStringList{"remove_network", "0"}));
    EXPECT_EQ(calls.back(), QStringList{"save_config"});
    EXPECT_TRUE(board.runningSsids().isEmpty());
    EXPECT_TRUE(board.savedSsids().isEmpty());

    // The first client leaving releases only itself.
    const int gone = traceCount("onConnectDisconnect ++");
    first->disconnect();
    // The slot traces its name on entry and again when it is done.
    ASSERT_TRUE(waitFor([&] { return traceCount("onConnectDisconnect ++") >= gone + 2; }));
    runCommand(*second, "A|lab net|hunter2hunter2");
    ASSERT_TRUE(waitFor([&] { return second->received() == "4WAY_HANDSHAKE4WAY_HANDSHAKE"; }));

    for (const QString& line : servicetest::traces()) {
        EXPECT_FALSE(line.contains("hunter2")) << line.toStdString();
    }
}

// On a connected device wpa_supplicant stays on its network while it scans,
// and goes back to it when the new one refuses the passphrase: only the
// network being joined counts.
TEST_F(Service, ASecuredJoinThatEndsOnAnotherNetworkIsRefused)
{
    // Before the join, three polls, and after the refusal: wpa_supplicant
    // chose again and went to a third network, so it is made to choose anew.
    board.setJoinPolls({{"COMPLETED", "home"},
                        {"COMPLETED", "home"},
                        {"SCANNING", ""},
                        {"COMPLETED", "home"},
                        {"COMPLETED", "guest"}});
    auto c = commandClient();
    runCommand(*c, "A|lab net|hunter2hunter2");
    ASSERT_TRUE(waitFor([&] { return c->received() == "4WAY_HANDSHAKE"; }));
    EXPECT_TRUE(board.runningSsids().isEmpty());
    EXPECT_TRUE(board.savedSsids().isEmpty());
    EXPECT_EQ(board.wpaCalls({"reassociate"}).size(), 1);
}

// Every secured join passes through the handshake, and one join may pass
// through DISCONNECTED between two access points: neither is a refusal.
TEST_F(Service, ASecuredJoinThroughTheHandshakeIsKept)
{
    board.setJoinPolls({{"ASSOCIATING", ""},
                        {"4WAY_HANDSHAKE", "lab net"},
                        {"DISCONNECTED", ""},
                        {"4WAY_HANDSHAKE", "lab net"},
                        {"COMPLETED", "lab net"}});
    auto c = commandClient();
    runCommand(*c, "A|lab net|hunter2hunter2");
    EXPECT_TRUE(c->received().isEmpty());
    EXPECT_EQ(board.savedSsids(), QStringList{"lab net"});
    EXPECT_EQ(board.wpaCalls({"remove_network"}).size(), 0);
}

// Many saved networks, one removed since the configuration was last read:
// the select step's re-read numbers them anew, and the list is longer than
// a short read. The refusal is still seen on the join's own entry, which
// goes, and every other network gets its priority back.
TEST_F(Service, ARefusedJoinAmongManyRenumberedNetworksPutsThePrioritiesBack)
{
    QStringList held;
    for (int i = 0; i < 24; ++i) {
        if (i != 1) {
            held
                << QString("%1\tclinic network %2\t%3").arg(i).arg(i, 2, 10, QChar('0')).arg(i % 3);
        }
    }
    board.setNetworks(held, held);
    const std::string before = board.savedPriorities().join(' ').toStdString();
    board.setRefused({"lab net"});
    auto c = commandClient();
    runCommand(*c, "A|lab net|hunter2hunter2");
    EXPECT_EQ(c->received(), "4WAY_HANDSHAKE");
    EXPECT_EQ(board.savedPriorities().join(' ').toStdString(), before);
    EXPECT_FALSE(board.runningSsids().contains("lab net"));
}

// A router's key as 64 hexadecimal digits reaches wpa_supplicant unquoted.
TEST_F(Service, ARawKeyJoins)
{
    board.setJoinState("COMPLETED");
    const QString key = "00112233445566778899aabbccddeeff00112233445566778899AABBCCDDEEFF";
    auto c = commandClient();
    runCommand(*c, "A|lab|" + key.toLatin1());
    EXPECT_TRUE(board.wpaCalls().contains(QStringList{"set_network", "0", "psk", key}));
    EXPECT_EQ(board.savedSsids(), QStringList{"lab"});
    EXPECT_TRUE(c->received().isEmpty());
}

TEST_F(Service, APassphraseWpaSupplicantRefusesLeavesNoEntry)
{
    board.setJoinState("COMPLETED");
    auto c = commandClient();
    runCommand(*c, "A|lab|short");
    EXPECT_TRUE(board.runningSsids().isEmpty());
    EXPECT_TRUE(board.savedSsids().isEmpty());
    EXPECT_TRUE(c->received().isEmpty());
}

TEST_F(Service, ShortUnknownAndPowerMessages)
{
    const QByteArray messages[] = {"H|x", "Z|a|b", "P", "P|halt", "P|poweroff", "P|reboot|now"};
    for (const QByteArray& m : messages) {
        // A client each, so that no two messages arrive as one.
        auto c = commandClient();
        c->send(m);
        const QString done = "onConnectRead Read Data From Client:" + QString::fromUtf8(m);
        ASSERT_TRUE(waitFor([&] { return traceCount(done) == 2; })) << m.data();
        EXPECT_TRUE(c->received().isEmpty()) << m.data();
    }
    EXPECT_EQ(board.programCalls(), (QStringList{"poweroff", "reboot"}));
    EXPECT_EQ(traceCount("connectthread new ++"), 0);
    EXPECT_TRUE(changes().isEmpty());
}

TEST_F(Service, TheStateTextReachesTheStateClientWholeAndDhcpRunsOncePerAssociation)
{
    board.setJoinState("COMPLETED");
    board.setNetworks({"0\tlab"}, {"0\tlab"});
    board.setScanLines({"02:00:00:00:01:00\t2412\t-40\t[ESS]\tpipe|in ssid"});
    Client state(WifiObject::kCurrentServerName);
    ASSERT_TRUE(state.connected());
    ASSERT_TRUE(waitFor([&] { return !state.received().isEmpty(); }));
    const QByteArray expected =
        "bssid / frequency / signal level / flags / ssid\n"
        "02:00:00:00:01:00\t2412\t-40\t[ESS]\tpipe|in ssid\n"
        ",bssid=02:00:00:00:01:00\nfreq=2412\nssid=lab\nid=0\nmode=station\nwpa_state=COMPLETED\n"
        ",network id / ssid / bssid / flags\n0\tlab\tany\t\n";
    EXPECT_EQ(state.received(), expected);
    EXPECT_EQ(board.programCalls(), QStringList{"udhcpc"});

    // The next pass sees the same association: no second DHCP client.
    ASSERT_TRUE(waitFor([&] { return state.received().size() == 2 * expected.size(); },
                        std::chrono::seconds(25)));
    EXPECT_EQ(state.received(), expected + expected);
    EXPECT_EQ(board.programCalls(), QStringList{"udhcpc"});
}
