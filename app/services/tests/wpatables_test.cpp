// wpa_cli's answers as wpa_cli 2.10 prints them, read back.
#include "services/wpatables.h"

#include <gtest/gtest.h>

namespace {

struct EscapeCase {
    const char* raw;
    const char* decoded;
};

TEST(WpaTables, UnescapesExactlyWhatWpaCliEscapes)
{
    const EscapeCase cases[] = {
        {"plain", "plain"},
        {"100% Free", "100% Free"},
        {"100%41", "100%41"},
        {"100% caf\\xc3\\xa9 \\\\ \\\"x\\\"", "100% café \\ \"x\""},
        {"caf\\xC3\\xA9", "café"},
        {"tab\\there\\nnl\\rcr\\eesc", "tab\there\nnl\rcr\033esc"},
        {"ends\\x00after", "ends"},
        {"bad\\xzz", "bad\\xzz"},
        {"short\\x4", "short\\x4"},
        {"trailing\\", "trailing\\"},
        {"\\X41 not an escape", "\\X41 not an escape"},
        {"a|b", "a|b"},
        {"", ""},
    };
    for (const EscapeCase& c : cases) {
        EXPECT_EQ(wpa::unescape(QString::fromUtf8(c.raw)), QString::fromUtf8(c.decoded)) << c.raw;
    }
}

TEST(WpaTables, OkIgnoresLineEndsOnly)
{
    EXPECT_TRUE(wpa::isOk("OK\n"));
    EXPECT_TRUE(wpa::isOk("OK"));
    EXPECT_FALSE(wpa::isOk("FAIL\n"));
    EXPECT_FALSE(wpa::isOk(" OK\n"));
    EXPECT_FALSE(wpa::isOk(""));
}

TEST(WpaTables, ScanListKeepsOneEntryPerSsidStrongestFirst)
{
    const QString answer = "bssid / frequency / signal level / flags / ssid\n"
                           "02:00:00:00:00:01\t2412\t-70\t[WPA2-PSK-CCMP][ESS]\tWeak\n"
                           "02:00:00:00:00:02\t2437\t-40\t[ESS]\t100% Free\n"
                           "02:00:00:00:00:03\t5180\t-55\t[WPA2-PSK-CCMP][ESS]\tcaf\\xc3\\xa9\n"
                           "02:00:00:00:00:04\t2462\t-30\t[ESS]\tWeak\n" // same SSID: first wins
                           "02:00:00:00:00:05\t2412\t-20\t[ESS]\t\n"     // hidden
                           "02:00:00:00:00:06\t2412\t-20\t[ESS]\t  \n"   // blank
                           "02:00:00:00:00:07\t2412\t-20\t[ESS]\n"       // four fields
                           "02:00:00:00:00:08\t2412\t-20\t[ESS]\tx\textra\n"    // six fields
                           "02:00:00:00:00:09\t2412\t-20\t[ESS]\t\\x00hidden\n" // decodes empty
                           "02:00:00:00:00:0a\t2412\tnoise\t[ESS]\ta|b\n";
    const auto entries = wpa::parseScanResults(answer);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].ssid, "a|b"); // no number counts as 0
    EXPECT_EQ(entries[1].ssid, "100% Free");
    EXPECT_EQ(entries[1].signal, "-40");
    EXPECT_EQ(entries[1].flags, "[ESS]");
    EXPECT_EQ(entries[2].ssid, QString::fromUtf8("café"));
    EXPECT_EQ(entries[2].signal, "-55");
    EXPECT_EQ(entries[3].ssid, "Weak");
    EXPECT_EQ(entries[3].signal, "-70");
    EXPECT_EQ(entries[3].flags, "[WPA2-PSK-CCMP][ESS]");

    EXPECT_TRUE(wpa::parseScanResults("bssid / frequency / signal level / flags / ssid\n").empty());
    EXPECT_TRUE(wpa::parseScanResults("").empty());
}

TEST(WpaTables, SavedNetworksAndTheLastMatchWins)
{
    const QString answer = "network id / ssid / bssid / flags\n"
                           "0\tHome\tany\t[DISABLED]\n"
                           " 1 \t100% Free\tany\t[CURRENT]\n"
                           "2\tHome\tany\t\n"
                           "3\tonly two\n"
                           "4\tcaf\\xc3\\xa9 \\\"x\\\"\tany\t\n";
    const auto nets = wpa::parseSavedNetworks(answer);
    ASSERT_EQ(nets.size(), 4u);
    EXPECT_EQ(nets[1].id, 1);
    EXPECT_EQ(nets[1].ssid, "100% Free");
    EXPECT_EQ(nets[1].flags, "[CURRENT]");
    EXPECT_EQ(nets[3].ssid, QString::fromUtf8("café \"x\""));

    EXPECT_EQ(wpa::findSavedNetwork(answer, "Home"), 2);
    EXPECT_EQ(wpa::findSavedNetwork(answer, "100% Free"), 1);
    EXPECT_EQ(wpa::findSavedNetwork(answer, "home"), -1);
    EXPECT_EQ(wpa::findSavedNetwork(answer, "only two"), -1);
    EXPECT_EQ(wpa::findSavedNetwork("", "Home"), -1);
    EXPECT_EQ(wpa::savedNetworkIds(answer), (std::vector<int>{0, 1, 2, 4}));
}

TEST(WpaTables, StatusKeysCountOnlyAtLineStart)
{
    const auto joined = wpa::parseStatus("bssid=02:00:00:00:00:02\nfreq=2437\nssid=100% Free\n"
                                         "id=1\nmode=station\nwpa_state=COMPLETED\n"
                                         "address=02:00:00:5c:4e:01\n");
    EXPECT_EQ(joined.bssid, "02:00:00:00:00:02");
    EXPECT_EQ(joined.ssid, "100% Free");
    EXPECT_EQ(joined.state, "COMPLETED");

    // An SSID that reads like a state is only an SSID.
    const auto posing = wpa::parseStatus("bssid=02:00:00:00:00:09\nssid=wpa_state=COMPLETED\n"
                                         "wpa_state=SCANNING\n");
    EXPECT_EQ(posing.ssid, "wpa_state=COMPLETED");
    EXPECT_EQ(posing.state, "SCANNING");
    EXPECT_EQ(wpa::parseStatus("ssid=x wpa_state=COMPLETED\n").state, "");
    EXPECT_EQ(wpa::parseStatus("").state, "");
    EXPECT_EQ(wpa::parseStatus("wpa_state=DISCONNECTED\n").ssid, "");
}

TEST(WpaTables, SignalPollReadsTheFirstLine)
{
    EXPECT_EQ(wpa::parseSignalPoll("RSSI=-61\nLINKSPEED=65\n"), -61);
    EXPECT_EQ(wpa::parseSignalPoll("FAIL\n"), 0);
    EXPECT_EQ(wpa::parseSignalPoll(""), 0);
    EXPECT_EQ(wpa::parseSignalPoll("RSSI=weak\n"), 0);
    EXPECT_EQ(wpa::parseSignalPoll("LINKSPEED=65\nRSSI=-61\n"), 0);
}

// The list_network answer of a poll: the device's other network and B
// (network 5), B with the flags given.
QString listWithB(const QString& flags)
{
    return "network id / ssid / bssid / flags\n0\tA\tany\t\n5\tB\tany\t" + flags + "\n";
}

// Polls of a join of "B" as wpa_supplicant shows them ("STATE ssid", then
// after "|" the flags list_network gives B), and the verdict after them; a
// sequence that runs out of polls gets the last one.
TEST(WpaTables, AJoinIsDecidedByCompletedOrBySupplicantsRefusal)
{
    using Verdict = wpa::JoinWatch::Verdict;
    struct Case {
        std::vector<const char*> polls;
        Verdict verdict;
    };
    const Case cases[] = {
        {{"COMPLETED B"}, Verdict::Joined},
        {{"COMPLETED A|", "SCANNING", "ASSOCIATING", "COMPLETED B|[CURRENT]"}, Verdict::Joined},
        // Every secured join passes through the handshake, and one join may
        // pass through DISCONNECTED between two access points of B.
        {{"ASSOCIATING", "4WAY_HANDSHAKE B", "4WAY_HANDSHAKE B", "COMPLETED B"}, Verdict::Joined},
        {{"ASSOCIATED B", "DISCONNECTED", "SCANNING", "4WAY_HANDSHAKE B", "COMPLETED B"},
         Verdict::Joined},
        {{"COMPLETED A", "DISCONNECTED", "4WAY_HANDSHAKE B"}, Verdict::Joined},
        // wpa_supplicant's refusal: B left aside, whatever the state says.
        {{"4WAY_HANDSHAKE B", "DISCONNECTED|[TEMP-DISABLED]"}, Verdict::Refused},
        {{"SCANNING", "SCANNING|[TEMP-DISABLED]"}, Verdict::Refused}, // failed between polls
        {{"COMPLETED A", "COMPLETED A|[CURRENT][TEMP-DISABLED]"}, Verdict::Refused},
        {{"SCANNING", "SCANNING|[DISABLED]", "COMPLETED B"}, Verdict::Joined},
        // Back on the network it had left: B refused it.
        {{"COMPLETED A", "ASSOCIATING", "COMPLETED A"}, Verdict::Refused},
        // Never left: no join, once the polls are spent.
        {{"COMPLETED A", "COMPLETED A"}, Verdict::Refused},
        // Undecided to the end, B not refused, counts as joined.
        {{"SCANNING", "SCANNING"}, Verdict::Joined},
        {{"COMPLETED A", "ASSOCIATING"}, Verdict::Joined},
        {{"SCANNING", "4WAY_HANDSHAKE B"}, Verdict::Joined},
    };
    for (const Case& c : cases) {
        wpa::JoinWatch watch(QStringLiteral("B"));
        Verdict verdict = Verdict::Undecided;
        QString seen;
        for (const char* poll : c.polls) {
            const QString text = QString::fromLatin1(poll);
            const QString status = text.section('|', 0, 0);
            seen += text + "; ";
            EXPECT_EQ(verdict, Verdict::Undecided) << qPrintable(seen);
            verdict = watch.observe(status.section(' ', 0, 0), status.section(' ', 1),
                                    wpa::isTempDisabled(listWithB(text.section('|', 1)), 5));
        }
        if (verdict == Verdict::Undecided) {
            verdict = watch.last();
        }
        EXPECT_EQ(verdict, c.verdict) << qPrintable(seen);
    }
}

TEST(WpaTables, OnlyTheChosenNetworkLeftAsideIsARefusal)
{
    EXPECT_TRUE(wpa::isTempDisabled(listWithB("[TEMP-DISABLED]"), 5));
    EXPECT_FALSE(wpa::isTempDisabled(listWithB("[TEMP-DISABLED]"), 0));
    EXPECT_FALSE(wpa::isTempDisabled(listWithB("[DISABLED]"), 5));
    EXPECT_FALSE(wpa::isTempDisabled("network id / ssid / bssid / flags\n"
                                     "0\t[TEMP-DISABLED]\tany\t\n5\tB\tany\t\n",
                                     5)); // an SSID is no flag
    EXPECT_FALSE(wpa::isTempDisabled("", 5));
}

TEST(WpaTables, SixtyFourHexDigitsAreTheKeyAndGoUnquoted)
{
    const QString hex = "00112233445566778899aabbccddeeffAABBCCDDEEFF00112233445566778899";
    ASSERT_EQ(hex.size(), 64);
    EXPECT_EQ(wpa::pskValue(hex), hex);
    const QString cases[] = {
        "correct horse",
        hex.left(63),               // a passphrase of 63 characters
        hex + "0",                  // 65: refused by wpa_supplicant as a passphrase
        hex.left(63) + "g",         // not hexadecimal
        hex.left(63) + " ",         // a blank
        QString(64, QChar(0x0661)), // a digit, but not an ASCII one
        "",
    };
    for (const QString& passphrase : cases) {
        EXPECT_EQ(wpa::pskValue(passphrase), '"' + passphrase + '"') << qPrintable(passphrase);
    }
}

} // namespace
