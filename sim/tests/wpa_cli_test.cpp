// The wpa_cli stand-in against wpa_supplicant 2.10: its answers beside the
// real one's (wpa_supplicant with the wired driver in a network namespace of
// the test's own, where it takes networks and saves them but finds no access
// point), and the association states a program polls while it joins, with
// wpa_supplicant's own times.
#include "boardfixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new simtest::BoardEnvironment);

const std::string kStandIn = std::string(VORNAK_SIM_BIN_DIR) + "/wpa_cli";
constexpr long long kBoundMs = 60000; // a bound for a failure, not a pace

struct Run {
    int status = -1;
    std::string out;
};

// Runs a program with its arguments apart, and returns its exit status and
// what it wrote to standard output (standard error is dropped).
Run runProgram(const std::vector<std::string>& argv)
{
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        return {};
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFds[1], STDOUT_FILENO);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDERR_FILENO);
        std::vector<char*> args;
        for (const std::string& a : argv) {
            args.push_back(const_cast<char*>(a.c_str()));
        }
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    Run run;
    char buf[4096];
    ssize_t n = 0;
    while ((n = ::read(pipeFds[0], buf, sizeof buf)) > 0) {
        run.out.append(buf, static_cast<size_t>(n));
    }
    ::close(pipeFds[0]);
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
        run.status = WEXITSTATUS(status);
    }
    return run;
}

std::string standIn(const std::vector<std::string>& args)
{
    std::vector<std::string> argv{kStandIn, "-i", "wlan0"};
    argv.insert(argv.end(), args.begin(), args.end());
    return runProgram(argv).out;
}

long long monotonicMs()
{
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

std::string field(const std::string& status, const std::string& key)
{
    std::istringstream in(status);
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, key.size() + 1, key + "=") == 0) {
            return line.substr(key.size() + 1);
        }
    }
    return {};
}

// The flags list_networks gives network `id`.
std::string flagsOf(const std::string& list, int id)
{
    std::istringstream in(list);
    std::string line;
    const std::string prefix = std::to_string(id) + "\t";
    while (std::getline(in, line)) {
        if (line.compare(0, prefix.size(), prefix) == 0) {
            return line.substr(line.rfind('\t') + 1);
        }
    }
    return "(no such network)";
}

// One state as the polls saw it: from the first poll that showed it to the
// last, and the last poll before it that showed something else.
struct Phase {
    std::string state;
    std::string bssid;
    long long before = 0;
    long long first = 0;
    long long last = 0;
};

// Polls status as fast as it answers until `done` holds for the newest
// state, and returns the states in the order seen, repeats folded.
std::vector<Phase> watch(const std::function<bool(const std::string& state)>& done)
{
    std::vector<Phase> phases;
    const long long end = monotonicMs() + kBoundMs;
    long long previous = monotonicMs();
    while (monotonicMs() < end) {
        const long long at = monotonicMs();
        const std::string status = standIn({"status"});
        const std::string state = field(status, "wpa_state");
        if (phases.empty() || phases.back().state != state) {
            phases.push_back({state, field(status, "bssid"), previous, at, at});
        }
        phases.back().last = at;
        previous = at;
        if (done(state)) {
            break;
        }
    }
    return phases;
}

std::string names(const std::vector<Phase>& phases)
{
    std::string out;
    for (const Phase& p : phases) {
        out += (out.empty() ? "" : " ") + p.state;
    }
    return out;
}

const Phase* phase(const std::vector<Phase>& phases, const std::string& state)
{
    for (const Phase& p : phases) {
        if (p.state == state) {
            return &p;
        }
    }
    return nullptr;
}

// Whether the states seen keep to this order (any may have been missed)
// and include every one of `required`.
::testing::AssertionResult keepsTo(const std::vector<Phase>& phases,
                                   const std::vector<std::string>& order,
                                   const std::vector<std::string>& required)
{
    size_t at = 0;
    for (const Phase& p : phases) {
        const auto it = std::find(order.begin() + static_cast<long>(at), order.end(), p.state);
        if (it == order.end()) {
            return ::testing::AssertionFailure() << p.state << " out of order in " << names(phases);
        }
        at = static_cast<size_t>(it - order.begin());
    }
    for (const std::string& r : required) {
        if (!phase(phases, r)) {
            return ::testing::AssertionFailure() << r << " not seen in " << names(phases);
        }
    }
    return ::testing::AssertionSuccess();
}

// Polls list_networks until network `id` carries (or no longer carries)
// [TEMP-DISABLED]. The change came after the start of the last poll before
// it and before the end of the first poll that shows it.
struct Change {
    bool seen = false;
    long long before = 0;
    long long at = 0;
};
Change waitTempDisabled(int id, bool disabled)
{
    Change c;
    const long long end = monotonicMs() + kBoundMs;
    while (monotonicMs() < end) {
        const long long start = monotonicMs();
        const bool now =
            flagsOf(standIn({"list_networks"}), id).find("[TEMP-DISABLED]") != std::string::npos;
        if (now == disabled) {
            c.seen = true;
            c.at = monotonicMs();
            return c;
        }
        c.before = start;
    }
    return c;
}

// Each test starts with a supplicant that holds no network.
class StandIn : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"wpa_saved", "wpa_running", "wpa_assoc", "wpa_handshake_ms"}) {
            simtest::removeSteering(name);
        }
        simtest::writeSteering("wpa_saved", "");
        simtest::writeSteering("wpa_scan_ms", "100");
    }
    static void networks(const std::string& lines) { simtest::writeSteering("networks", lines); }
    // Adds a network, sets its SSID and these further variables, and
    // selects it; returns its id.
    static int join(const std::string& ssid,
                    const std::vector<std::pair<std::string, std::string>>& vars)
    {
        const int id = std::stoi(standIn({"add_network"}));
        EXPECT_EQ(standIn({"set_network", std::to_string(id), "ssid", "\"" + ssid + "\""}), "OK\n");
        for (const auto& [name, value] : vars) {
            EXPECT_EQ(standIn({"set_network", std::to_string(id), name, value}), "OK\n")
                << name << " " << value;
        }
        EXPECT_EQ(standIn({"select_network", std::to_string(id)}), "OK\n");
        return id;
    }
    static std::vector<std::pair<std::string, std::string>> psk(const std::string& passphrase)
    {
        return {{"psk", "\"" + passphrase + "\""}};
    }
};

const char* const kWard =
    "02:00:00:00:0a:01\t2437\t-45\t[WPA2-PSK-CCMP][ESS]\tWard 3\tcorrect horse";
const std::vector<std::string> kJoin = {"SCANNING",       "ASSOCIATING",     "ASSOCIATED",
                                        "4WAY_HANDSHAKE", "GROUP_HANDSHAKE", "COMPLETED"};
const std::vector<std::string> kRefusal = {"SCANNING",       "ASSOCIATING",  "ASSOCIATED",
                                           "4WAY_HANDSHAKE", "DISCONNECTED", "SCANNING"};

bool completed(const std::string& s)
{
    return s == "COMPLETED";
}

// A secured join shows 4WAY_HANDSHAKE on its way to COMPLETED (and
// GROUP_HANDSHAKE on WPA), for the tens of milliseconds the messages take on
// a good access point: joins are repeated until a poll has fallen into it.
TEST_F(StandIn, EverySecuredJoinPassesThroughTheHandshake)
{
    networks(std::string(kWard) +
             "\n02:00:00:00:0a:03\t2412\t-50\t[WPA-PSK-TKIP][ESS]\tOld\tcorrect horse\n");
    const int ward = join("Ward 3", psk("correct horse"));
    ASSERT_EQ(watch(completed).back().state, "COMPLETED");
    const int old = join("Old", psk("correct horse"));
    struct Case {
        int id;
        const char* bssid;
        const char* keyMgmt;
        std::vector<std::string> handshake;
    };
    const Case cases[] = {
        {ward, "02:00:00:00:0a:01", "WPA2-PSK", {"4WAY_HANDSHAKE"}},
        {old, "02:00:00:00:0a:03", "WPA-PSK", {"4WAY_HANDSHAKE", "GROUP_HANDSHAKE"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> missing = c.handshake;
        for (int attempt = 0; attempt < 40 && !missing.empty(); ++attempt) {
            ASSERT_EQ(standIn({"select_network", std::to_string(c.id)}), "OK\n");
            ASSERT_EQ(standIn({"reassociate"}), "OK\n");
            watch([](const std::string& s) { return s == "ASSOCIATING"; });
            const auto phases = watch(completed);
            ASSERT_EQ(phases.back().state, "COMPLETED") << names(phases);
            EXPECT_TRUE(keepsTo(phases, kJoin, {}));
            for (const Phase& p : phases) {
                missing.erase(std::remove(missing.begin(), missing.end(), p.state), missing.end());
            }
            const std::string status = standIn({"status"});
            EXPECT_EQ(field(status, "bssid"), c.bssid);
            EXPECT_EQ(field(status, "key_mgmt"), c.keyMgmt);
        }
        EXPECT_TRUE(missing.empty()) << "never seen: " << missing.front();
    }
}

// A slow access point loses EAPOL-Key messages: they come again after
// 100 ms, then after a second, and the handshake lasts over a second.
TEST_F(StandIn, ASlowAccessPointHoldsTheHandshakeOverASecond)
{
    networks(std::string(kWard) + "\tslow\n");
    join("Ward 3", psk("correct horse"));
    const auto phases = watch(completed);
    ASSERT_EQ(phases.back().state, "COMPLETED") << names(phases);
    EXPECT_TRUE(keepsTo(phases, kJoin, {"4WAY_HANDSHAKE"}));
    // From the last poll before the handshake to the first after it.
    const Phase* handshake = phase(phases, "4WAY_HANDSHAKE");
    ASSERT_NE(handshake, nullptr);
    EXPECT_GE(phases.back().first - handshake->before, 1100) << names(phases);
}

// A wrong key: the access point gives up after its retries, or at the first
// wrong answer when it fails fast; DISCONNECTED, and the network is left
// aside while the device scans on.
TEST_F(StandIn, AWrongKeyEndsInDisconnectionAndTempDisabled)
{
    struct Case {
        const char* ways;
        long long seenAtLeastMs; // the handshake, from the polls that saw it
        long long belowMs;       // the handshake, from the polls around it
    };
    const Case cases[] = {{"", 2500, kBoundMs}, {"\tfast-fail", 0, 1000}};
    for (const Case& c : cases) {
        SetUp();
        networks(std::string(kWard) + c.ways + "\n");
        const int id = join("Ward 3", psk("wrong horse"));
        auto phases = watch([](const std::string& s) { return s == "DISCONNECTED"; });
        const auto after = watch([](const std::string& s) { return s == "SCANNING"; });
        phases.insert(phases.end(), after.begin() + 1, after.end());
        EXPECT_TRUE(keepsTo(phases, kRefusal, {"DISCONNECTED", "SCANNING"})) << c.ways;
        EXPECT_EQ(flagsOf(standIn({"list_networks"}), id), "[TEMP-DISABLED]") << c.ways;
        const Phase* handshake = phase(phases, "4WAY_HANDSHAKE");
        if (c.seenAtLeastMs > 0) {
            ASSERT_NE(handshake, nullptr) << names(phases);
            EXPECT_GE(handshake->last - handshake->first, c.seenAtLeastMs) << names(phases);
        }
        const Phase* associating = phase(phases, "ASSOCIATING");
        const Phase* disconnected = phase(phases, "DISCONNECTED");
        ASSERT_NE(associating, nullptr) << names(phases);
        EXPECT_LT(disconnected->first - associating->last, c.belowMs) << names(phases);
    }
}

// How long a network is left aside after its n-th wrong key in a row:
// 10, 20, 30, 60, 90, 120 and 300 s. The failures before are laid into the
// stand-in's association file; the time it notes is bracketed by the polls
// around the failure.
TEST_F(StandIn, TempDisabledForTheRealTimes)
{
    networks(std::string(kWard) + "\tfast-fail\n");
    struct Case {
        int failures; // this one included
        long long seconds;
    };
    const Case cases[] = {{1, 10}, {2, 20},  {3, 30},   {4, 60},   {5, 60},
                          {6, 90}, {10, 90}, {11, 120}, {50, 120}, {51, 300}};
    for (const Case& c : cases) {
        simtest::writeSteering("wpa_running", "0\tWard 3\twrong horse\tWPA-PSK\t0\t0\n");
        simtest::writeSteering("wpa_assoc", "scan=1\nscan_since=" + std::to_string(monotonicMs()) +
                                                "\nfailure=0 " + std::to_string(c.failures - 1) +
                                                " 0\n");
        const Change failed = waitTempDisabled(0, true);
        ASSERT_TRUE(failed.seen) << c.failures;
        const std::string state =
            simtest::readFile(simtest::BoardEnvironment::root() + "/sim/wpa_assoc");
        long long until = 0;
        int count = 0;
        const size_t at = state.find("failure=0 ");
        ASSERT_NE(at, std::string::npos) << state;
        ASSERT_EQ(std::sscanf(state.c_str() + at, "failure=0 %d %lld", &count, &until), 2);
        EXPECT_EQ(count, c.failures);
        EXPECT_GT(until - c.seconds * 1000, failed.before) << c.failures;
        EXPECT_LE(until - c.seconds * 1000, failed.at) << c.failures;
    }
}

// The first wrong key leaves the network aside for 10 s of real time; then
// it is tried again, and a join resets the count.
TEST_F(StandIn, ATempDisabledNetworkIsTriedAgainAndASuccessResetsTheCount)
{
    networks(std::string(kWard) + "\tfast-fail\n");
    const int id = join("Ward 3", psk("wrong horse"));
    const Change failed = waitTempDisabled(id, true);
    ASSERT_TRUE(failed.seen);
    ASSERT_EQ(standIn({"set_network", std::to_string(id), "psk", "\"correct horse\""}), "OK\n");
    const Change back = waitTempDisabled(id, false);
    ASSERT_TRUE(back.seen);
    EXPECT_GE(back.at - failed.before, 10000);
    EXPECT_LT(back.before - failed.at, 20000);
    ASSERT_EQ(watch(completed).back().state, "COMPLETED");

    ASSERT_EQ(standIn({"set_network", std::to_string(id), "psk", "\"wrong horse\""}), "OK\n");
    ASSERT_EQ(standIn({"reassociate"}), "OK\n");
    ASSERT_TRUE(waitTempDisabled(id, true).seen);
    const std::string state =
        simtest::readFile(simtest::BoardEnvironment::root() + "/sim/wpa_assoc");
    EXPECT_NE(state.find("failure=" + std::to_string(id) + " 1 "), std::string::npos) << state;
}

// A refused association: DISCONNECTED, and the next access point of the same
// network is tried.
TEST_F(StandIn, ARefusedAssociationMovesToTheNextAccessPoint)
{
    networks("02:00:00:00:0b:01\t2412\t-40\t[WPA2-PSK-CCMP][ESS]\tWard 3\tcorrect horse\treject\n"
             "02:00:00:00:0b:02\t2437\t-60\t[WPA2-PSK-CCMP][ESS]\tWard 3\tcorrect horse\n");
    join("Ward 3", psk("correct horse"));
    const std::vector<std::string> order = {"SCANNING",       "ASSOCIATING", "DISCONNECTED",
                                            "SCANNING",       "ASSOCIATING", "ASSOCIATED",
                                            "4WAY_HANDSHAKE", "COMPLETED"};
    bool sawDisconnected = false;
    for (int attempt = 0; attempt < 20 && !sawDisconnected; ++attempt) {
        if (attempt > 0) {
            ASSERT_EQ(standIn({"reassociate"}), "OK\n");
            watch([](const std::string& s) { return s == "ASSOCIATING"; });
        }
        const auto phases = watch(completed);
        ASSERT_EQ(phases.back().state, "COMPLETED") << names(phases);
        EXPECT_TRUE(keepsTo(phases, order, {}));
        EXPECT_EQ(field(standIn({"status"}), "bssid"), "02:00:00:00:0b:02");
        sawDisconnected = phase(phases, "DISCONNECTED") != nullptr;
    }
    EXPECT_TRUE(sawDisconnected);
}

// Which networks wpa_supplicant tries on which access points: the
// capability bit has to agree ("privacy mismatch") and the key management
// suites have to meet ("key mgmt mismatch").
TEST_F(StandIn, OnlyASecurityThatFitsIsTried)
{
    networks("02:00:00:00:0c:01\t2412\t-40\t[WEP][ESS]\tOld Lab\n"
             "02:00:00:00:0c:02\t2437\t-45\t[WPA2-SAE-CCMP][ESS]\tLab 6\tcorrect horse\n"
             "02:00:00:00:0c:03\t2462\t-50\t[WPA2-PSK+SAE-CCMP][ESS]\tLab 7\tcorrect horse\n"
             "02:00:00:00:0c:04\t5180\t-55\t[ESS]\tFree\n" +
             std::string(kWard) + "\n");
    struct Case {
        const char* ssid;
        std::vector<std::pair<std::string, std::string>> vars;
        const char* keyMgmt; // when it joins
    };
    const Case cases[] = {
        {"Old Lab", {{"key_mgmt", "NONE"}}, nullptr},
        {"Lab 6", psk("correct horse"), nullptr},
        {"Free", psk("correct horse"), nullptr},
        {"Ward 3", {{"key_mgmt", "NONE"}}, nullptr},
        {"Lab 6", {{"key_mgmt", "SAE"}, {"psk", "\"correct horse\""}}, "SAE"},
        {"Lab 7", psk("correct horse"), "WPA2-PSK"},
        {"Free", {{"key_mgmt", "NONE"}}, "NONE"},
    };
    for (const Case& c : cases) {
        SetUp();
        join(c.ssid, c.vars);
        if (c.keyMgmt) {
            ASSERT_EQ(watch(completed).back().state, "COMPLETED") << c.ssid;
            EXPECT_EQ(field(standIn({"status"}), "key_mgmt"), c.keyMgmt) << c.ssid;
            continue;
        }
        // Never associated, over ten scans.
        const long long end = monotonicMs() + 1000;
        const auto phases = watch([&](const std::string&) { return monotonicMs() > end; });
        EXPECT_EQ(names(phases), "SCANNING") << c.ssid;
    }
}

std::string rawPsk(const std::string& ssid, const std::string& passphrase)
{
    const std::string out = runProgram({"wpa_passphrase", ssid, passphrase}).out;
    const size_t at = out.find("\tpsk=");
    return at == std::string::npos ? std::string() : out.substr(at + 5, 64);
}

// An unquoted 64-digit PSK is the raw key: it joins where wpa_passphrase's
// key for the SSID and passphrase is the access point's, and an access point
// may be given its raw key too.
TEST_F(StandIn, ARawPskJoinsWhenItIsTheAccessPointsKey)
{
    const std::string key = rawPsk("Ward 3", "correct horse");
    if (key.size() != 64) {
        GTEST_SKIP() << "no wpa_passphrase";
    }
    const std::string other = rawPsk("Ward 3", "wrong horse");
    struct Case {
        std::string apKey;
        std::string psk;
        bool joins;
    };
    const Case cases[] = {
        {"correct horse", key, true},
        {key, "\"correct horse\"", true},
        {"correct horse", other, false},
    };
    for (const Case& c : cases) {
        SetUp();
        networks("02:00:00:00:0a:01\t2437\t-45\t[WPA2-PSK-CCMP][ESS]\tWard 3\t" + c.apKey +
                 "\tfast-fail\n");
        const int id = join("Ward 3", {{"psk", c.psk}});
        if (c.joins) {
            EXPECT_EQ(watch(completed).back().state, "COMPLETED") << c.psk;
        } else {
            EXPECT_TRUE(waitTempDisabled(id, true).seen) << c.psk;
        }
    }
}

// A new passphrase for the network it is on is for the next association:
// the one that stands is kept.
TEST_F(StandIn, ANewPskKeepsTheAssociation)
{
    networks(std::string(kWard) + "\n");
    const int id = join("Ward 3", psk("correct horse"));
    ASSERT_EQ(watch(completed).back().state, "COMPLETED");
    ASSERT_EQ(standIn({"set_network", std::to_string(id), "psk", "\"wrong horse\""}), "OK\n");
    const long long end = monotonicMs() + 500;
    const auto kept = watch([&](const std::string&) { return monotonicMs() > end; });
    EXPECT_EQ(names(kept), "COMPLETED");
    EXPECT_EQ(flagsOf(standIn({"list_networks"}), id), "[CURRENT]");
    ASSERT_EQ(standIn({"reassociate"}), "OK\n");
    EXPECT_TRUE(waitTempDisabled(id, true).seen);
}

// --- Beside the real wpa_supplicant --------------------------------------

// wpa_supplicant 2.10 on a veth named wlan0 with the wired driver, in a
// network namespace of this test program; its control socket is reached
// with the real wpa_cli.
class RealSupplicant {
public:
    RealSupplicant()
    {
        char tmpl[] = "/tmp/vornak-wpa-XXXXXX";
        if (::geteuid() != 0 || !::mkdtemp(tmpl)) {
            skip_ = "needs root";
            return;
        }
        dir_ = tmpl;
        ns_ = "vornak-standin-" + std::to_string(::getpid());
        if (runProgram({"ip", "netns", "add", ns_}).status != 0) {
            skip_ = "network namespaces are not allowed here";
            ns_.clear();
            return;
        }
        if (runProgram({"ip", "-n", ns_, "link", "add", "wlan0", "type", "veth", "peer", "name",
                        "wlan0peer"})
                    .status != 0 ||
            runProgram({"ip", "-n", ns_, "link", "set", "wlan0", "up"}).status != 0) {
            skip_ = "no veth in the namespace";
            return;
        }
        std::ofstream(dir_ + "/wpa.conf")
            << "ctrl_interface=" << dir_ << "/ctrl\nupdate_config=1\n";
        if (runProgram({"ip", "netns", "exec", ns_, "wpa_supplicant", "-B", "-D", "wired", "-i",
                        "wlan0", "-c", dir_ + "/wpa.conf", "-P", dir_ + "/pid"})
                .status != 0) {
            skip_ = "wpa_supplicant did not start";
            return;
        }
        const long long end = monotonicMs() + 10000;
        while (monotonicMs() < end && cli({"ping"}) != "PONG\n") {
            ::usleep(10000);
        }
        if (cli({"ping"}) != "PONG\n") {
            skip_ = "wpa_supplicant does not answer";
        }
    }
    ~RealSupplicant()
    {
        const pid_t pid =
            dir_.empty() ? 0
                         : static_cast<pid_t>(std::atoi(simtest::readFile(dir_ + "/pid").c_str()));
        if (pid > 1) {
            ::kill(pid, SIGTERM);
            const long long end = monotonicMs() + 5000;
            while (monotonicMs() < end && ::kill(pid, 0) == 0 &&
                   simtest::readFile("/proc/" + std::to_string(pid) + "/stat").find(") Z") ==
                       std::string::npos) {
                ::usleep(10000);
            }
        }
        if (!ns_.empty()) {
            runProgram({"ip", "netns", "del", ns_});
        }
        if (!dir_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(dir_, ignored);
        }
    }
    const char* skipReason() const { return skip_; }
    std::string cli(const std::vector<std::string>& args) const
    {
        std::vector<std::string> argv{"wpa_cli", "-p", ctrlDir(), "-i", "wlan0"};
        argv.insert(argv.end(), args.begin(), args.end());
        return runProgram(argv).out;
    }
    std::string config() const { return simtest::readFile(dir_ + "/wpa.conf"); }
    std::string ctrlDir() const { return dir_ + "/ctrl"; }

private:
    std::string dir_;
    std::string ns_;
    const char* skip_ = nullptr;
};

class BesideTheRealOne : public StandIn {
protected:
    void SetUp() override
    {
        StandIn::SetUp();
        if (real.skipReason()) {
            GTEST_SKIP() << "real wpa_supplicant not available: " << real.skipReason();
        }
        real.cli({"remove_network", "all"});
        networks("");
    }
    // The same command to both; their answers.
    std::pair<std::string, std::string> both(const std::vector<std::string>& args) const
    {
        return {real.cli(args), standIn(args)};
    }
    RealSupplicant real;
};

std::string hexOf(const std::string& bytes, bool upper = false)
{
    std::string out;
    char buf[3];
    for (const unsigned char c : bytes) {
        std::snprintf(buf, sizeof buf, upper ? "%02X" : "%02x", c);
        out += buf;
    }
    return out;
}

TEST_F(BesideTheRealOne, SetNetworkAnswersAsTheRealOne)
{
    const std::string digits = hexOf(std::string(32, '\xab'));
    const std::string passphrase63(63, 'p');
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"psk", "\"correct horse\""},
        {"psk", "\"" + passphrase63 + "\""},
        {"psk", "\"" + passphrase63 + "p\""}, // 64 characters
        {"psk", "\"short\""},
        {"psk", digits},
        {"psk", hexOf(std::string(32, '\xab'), true)},
        {"psk", digits.substr(2)},
        {"psk", digits + "a"},
        {"psk", "\"" + digits + "\""}, // a raw PSK quoted is a passphrase too long
        {"psk", std::string(63, 'g') + "g"},
        {"psk", "\"tab\there!\""},
        {"psk", "\"new\nline!\""},
        {"psk", "\"esc\033here!\""},
        {"psk", "\"del\177here!\""},
        {"psk", "\"caf\xc3\xa9 au lait\""},
        {"psk", "\"no closing quote"},
        {"psk", "\"a\"b\"cdefghi\""},
        {"psk", "\"abcdefgh\"x"},
        {"psk", "correct horse"},
        {"ssid", "\"Ward 3\""},
        {"ssid", "\"" + std::string(32, 's') + "\""},
        {"ssid", "\"" + std::string(33, 's') + "\""},
        {"ssid", "\"a\"b\""},
        {"ssid", "\"a\"b"},
        {"ssid", "576172642033"},
        {"ssid", "57617"},
        {"ssid", "P\"a\\x41b\""},
        {"ssid", "Ward"},
        {"key_mgmt", "NONE"},
        {"key_mgmt", "WPA-PSK"},
        {"key_mgmt", "WPA-PSK WPA-EAP"},
        {"key_mgmt", "SAE"},
        {"key_mgmt", "WPA-PSK SAE"},
        {"key_mgmt", "WPA_PSK"},
        {"key_mgmt", "WPA2_PSK"},
        {"key_mgmt", "WPA2-PSK"},
        {"key_mgmt", "NONE bogus"},
        {"priority", "10"},
        {"priority", " 5"},
        {"priority", "0x10"},
        {"priority", "x"},
        {"priority", "1x"},
        {"bogus", "1"},
    };
    for (const auto& [name, value] : cases) {
        const auto [realId, standInId] = both({"add_network"});
        ASSERT_EQ(realId, standInId);
        const std::string id = realId.substr(0, realId.size() - 1);
        const auto [realAnswer, standInAnswer] = both({"set_network", id, name, value});
        EXPECT_EQ(standInAnswer, realAnswer) << name << " " << value;
        both({"remove_network", id});
    }
    EXPECT_EQ(standIn({"set_network", "7", "psk", "\"correct horse\""}),
              real.cli({"set_network", "7", "psk", "\"correct horse\""}));
}

// A field is answered as it would be saved, without a line end; a key is
// never shown; a field not set, an unknown field or network is FAIL; a
// command without its two arguments is refused by wpa_cli itself.
TEST_F(BesideTheRealOne, GetNetworkAnswersAsTheRealOne)
{
    const auto [realId, standInId] = both({"add_network"});
    ASSERT_EQ(realId, "0\n");
    ASSERT_EQ(standInId, realId);
    const std::vector<std::vector<std::string>> queries = {
        {"get_network", "0", "priority"},
        {"get_network", "0", "ssid"},
        {"get_network", "0", "psk"},
        {"get_network", "0", "disabled"},
        {"get_network", "0", "bogus"},
        {"get_network", "1", "priority"},
        {"get_network", "0"},
        {"get_network", "0", "priority", "extra"},
        {"get_net", "0", "priority"},
    };
    const auto compare = [&](const std::string& when) {
        for (const std::vector<std::string>& query : queries) {
            std::vector<std::string> realArgv{"wpa_cli", "-p", real.ctrlDir(), "-i", "wlan0"};
            std::vector<std::string> standInArgv{kStandIn, "-i", "wlan0"};
            realArgv.insert(realArgv.end(), query.begin(), query.end());
            standInArgv.insert(standInArgv.end(), query.begin(), query.end());
            const ::Run r = runProgram(realArgv);
            const ::Run s = runProgram(standInArgv);
            EXPECT_EQ(s.out, r.out) << when << ": " << query[0] << " " << query.back();
            EXPECT_EQ(s.status, r.status) << when << ": " << query[0] << " " << query.back();
        }
    };
    compare("new");
    for (const std::vector<std::string>& set : {std::vector<std::string>{"ssid", "\"Ward 3\""},
                                                {"psk", "\"correct horse\""},
                                                {"priority", "7"}}) {
        const auto [r, s] = both({"set_network", "0", set[0], set[1]});
        ASSERT_EQ(r, "OK\n");
        ASSERT_EQ(s, r);
    }
    compare("set");
    both({"enable_network", "0"});
    both({"set_network", "0", "ssid", "\"tab\there\""});
    compare("enabled, an SSID with a control character");
}

// The lines of a configuration that save_config wrote: one "ssid psk" a
// network, psk as "pass", "raw" or "none".
std::vector<std::string> realSaved(const std::string& conf)
{
    std::vector<std::string> out;
    std::istringstream in(conf);
    std::string line;
    std::string ssid;
    std::string key;
    while (std::getline(in, line)) {
        if (line == "network={") {
            ssid.clear();
            key = "none";
        } else if (line.compare(0, 6, "\tssid=") == 0) {
            ssid = line.substr(7, line.size() - 8);
        } else if (line.compare(0, 5, "\tpsk=") == 0) {
            key = line[5] == '"' ? "pass" : "raw";
        } else if (line == "}") {
            out.push_back(ssid + " " + key);
        }
    }
    return out;
}

std::vector<std::string> standInSaved()
{
    std::vector<std::string> out;
    std::istringstream in(simtest::readFile(simtest::BoardEnvironment::root() + "/sim/wpa_saved"));
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::istringstream fields(line);
        std::string one;
        while (std::getline(fields, one, '\t')) {
            f.push_back(one);
        }
        if (f.size() >= 3) {
            out.push_back(f[1] + " " +
                          (f[2].empty()        ? "none"
                           : f[2].size() == 64 ? "raw"
                                               : "pass"));
        }
    }
    return out;
}

// New networks are listed disabled; save_config leaves out those that take
// a passphrase and have none.
TEST_F(BesideTheRealOne, ListAndSaveAsTheRealOne)
{
    const std::string raw = hexOf(std::string(32, '\xab'));
    const std::vector<std::vector<std::string>> networks = {
        {},
        {"ssid", "\"ssid only\""},
        {"ssid", "\"open\"", "key_mgmt", "NONE"},
        {"ssid", "\"pass\"", "psk", "\"correct horse\""},
        {"ssid", "\"hex\"", "psk", raw},
        {"ssid", "\"sae nopsk\"", "key_mgmt", "SAE"},
        {"ssid", "\"sae psk\"", "key_mgmt", "SAE", "psk", "\"correct horse\""},
        {"psk", "\"correct horse\""},
    };
    for (const auto& vars : networks) {
        const auto [realId, standInId] = both({"add_network"});
        ASSERT_EQ(realId, standInId);
        const std::string id = realId.substr(0, realId.size() - 1);
        for (size_t i = 0; i + 1 < vars.size(); i += 2) {
            const auto [r, s] = both({"set_network", id, vars[i], vars[i + 1]});
            ASSERT_EQ(r, "OK\n") << vars[i] << " " << vars[i + 1];
            ASSERT_EQ(s, "OK\n") << vars[i] << " " << vars[i + 1];
        }
    }
    const auto [realList, standInList] = both({"list_networks"});
    EXPECT_EQ(standInList, realList);
    const auto [realSave, standInSave] = both({"save_config"});
    EXPECT_EQ(standInSave, realSave);
    EXPECT_EQ(standInSaved(), realSaved(real.config()));
    EXPECT_EQ(standInSaved(), (std::vector<std::string>{"open none", "pass pass", "hex raw",
                                                        "sae psk pass", " pass"}));
}

// What the stand-in's ANewPskKeepsTheAssociation mirrors: the wired driver
// associates at once and waits for a handshake that never comes; a new psk
// does not end that association.
TEST_F(BesideTheRealOne, TheRealOneKeepsItsAssociationWhenThePskIsSet)
{
    ASSERT_EQ(real.cli({"add_network"}), "0\n");
    ASSERT_EQ(real.cli({"set_network", "0", "ssid", "\"Ward 3\""}), "OK\n");
    ASSERT_EQ(real.cli({"set_network", "0", "psk", "\"correct horse\""}), "OK\n");
    ASSERT_EQ(real.cli({"select_network", "0"}), "OK\n");
    const long long end = monotonicMs() + kBoundMs;
    while (monotonicMs() < end && field(real.cli({"status"}), "wpa_state") != "ASSOCIATED") {
        ::usleep(10000);
    }
    ASSERT_EQ(field(real.cli({"status"}), "wpa_state"), "ASSOCIATED");
    ASSERT_EQ(real.cli({"set_network", "0", "psk", "\"wrong horse\""}), "OK\n");
    EXPECT_EQ(field(real.cli({"status"}), "wpa_state"), "ASSOCIATED");
    EXPECT_EQ(flagsOf(real.cli({"list_networks"}), 0), "[CURRENT]");
}

} // namespace
