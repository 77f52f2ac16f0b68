// The wpa_cli wrappers against a stand-in wpa_cli that logs its arguments.
#include "wifiservice/systemutil.h"
#include "wifiservice/wirelessutil.h"

#include "fakewpacli.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class Wrappers : public ::testing::Test {
protected:
    FakeBoard board;
    wirelessutil wireless;
};

} // namespace

TEST_F(Wrappers, ValuesReachWpaCliAsOneQuotedArgument)
{
    board.setNetworks({"0\tx"}, {});
    const QString ssid = QString::fromUtf8("caf\xc3\xa9 \"1\"; rm -rf /tmp/x $(id)");
    EXPECT_EQ(wireless.wireless_setssid(0, ssid), "OK\n");
    EXPECT_EQ(wireless.wireless_setpsk(0, QString::fromUtf8("p\xc3\xa4ss \xe2\x82\xac;|word")),
              "OK\n");
    EXPECT_EQ(wireless.wireless_setkeymgmt(0, "NONE"), "OK\n");
    EXPECT_EQ(wireless.wireless_setkeymgmt(0, "none"), ""); // runs nothing
    EXPECT_EQ(wireless.wireless_setpriority(0, 10), "OK\n");
    // The key itself, 64 hexadecimal digits, goes unquoted.
    const QString key = "00112233445566778899aabbccddeeff00112233445566778899AABBCCDDEEFF";
    EXPECT_EQ(wireless.wireless_setpsk(0, key), "OK\n");

    const auto calls = board.wpaCalls();
    ASSERT_EQ(calls.size(), 5);
    // The SSID in the locale's 8-bit form (UTF-8 here), seen as Latin-1 bytes.
    EXPECT_EQ(calls[0], (QStringList{"set_network", "0", "ssid",
                                     "\"" + QString::fromLatin1(ssid.toUtf8()) + "\""}));
    // The passphrase as Latin-1: the euro sign has no Latin-1 form.
    EXPECT_EQ(calls[1], (QStringList{"set_network", "0", "psk",
                                     QString::fromUtf8("\"p\xc3\xa4ss ?;|word\"")}));
    EXPECT_EQ(calls[2], (QStringList{"set_network", "0", "key_mgmt", "NONE"}));
    EXPECT_EQ(calls[3], (QStringList{"set_network", "0", "priority", "10"}));
    EXPECT_EQ(calls[4], (QStringList{"set_network", "0", "psk", key}));
}

TEST_F(Wrappers, AnswersAreCutAtTheirReadLimit)
{
    struct Case {
        const char* env;
        int bytes;
        int expected;
        bool scan;
    } cases[] = {
        {"FAKE_SCAN_BYTES", 5000, 4096, true},  {"FAKE_SCAN_BYTES", 4096, 4096, true},
        {"FAKE_LIST_BYTES", 5000, 4096, false}, {"FAKE_LIST_BYTES", 600, 600, false},
        {"FAKE_LIST_BYTES", 3, 3, false},
    };
    for (const Case& c : cases) {
        ::setenv(c.env, std::to_string(c.bytes).c_str(), 1);
        const QString answer =
            c.scan ? wireless.wireless_scanresult() : wireless.wireless_listnetwork();
        ::unsetenv(c.env);
        EXPECT_EQ(answer.size(), c.expected) << c.env << " " << c.bytes;
        EXPECT_EQ(answer, QString(c.expected, c.scan ? 's' : 'l'));
    }
}

TEST_F(Wrappers, AMissingProgramOrSilentAnswerGivesAnEmptyText)
{
    ::setenv("VORNAK_SIM_BIN", "/nonexistent-dir", 1);
    // A guarded program without its stand-in never reaches the host's own.
    EXPECT_EQ(wireless.wireless_getstatus(), "");
    EXPECT_EQ(wireless.wireless_udhcpnetwork(), "");
    EXPECT_EQ(systemutil().system_reboot(), "");
}

TEST_F(Wrappers, SelectingSavesBeforeReconfiguring)
{
    board.setNetworks({"0\thome net", "1\tlab", "2\tnew"}, {"0\thome net", "1\tlab"});
    EXPECT_EQ(wireless.wireless_selectnetwork(2), "OK\n");
    const auto calls = board.wpaCalls();
    const QList<QStringList> expected = {
        {"list_network"},
        {"set_network", "0", "priority", "1"},
        {"set_network", "1", "priority", "1"},
        {"set_network", "2", "priority", "10"},
        {"enable_network", "all"},
        {"save_config"},
        {"reconfigure"},
    };
    EXPECT_EQ(calls, expected);
    // The network just added survives the re-read of the configuration.
    EXPECT_EQ(board.runningSsids(), (QStringList{"home net", "lab", "new"}));
}
