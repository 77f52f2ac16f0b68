// The built benchtest program, run whole on the simulated board: its output
// on both streams and its exit status for a full pass (real ping and a real
// iperf3 server on 127.0.0.1) and for a failure at each check.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// POSIX names no header that declares environ, so it is declared by hand.
extern "C" char** environ;

namespace {

// A file that does not open reads as an empty text, so a missing file shows up as a failed
// comparison.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole content. The temporary stream closes at the end of the statement, so the text
// is on file before a program that reads it is started.
void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// What one run left behind. Only the low 8 bits of an exit status reach the parent, so main's -1
// arrives as 255; a status of -1 here means that the program did not start or did not exit
// normally.
struct Outcome {
    int status = -1; // exit status as the shell sees it
    std::string out;
    std::string err;
};

// A TCP port on 127.0.0.1 that nothing listens on right now.
int freePort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    // sin_port stays 0, which makes bind pick a free port; getsockname then writes the chosen one
    // back into this structure.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (s < 0 || ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        // Records the failure and goes on: the ASSERT macros return without a value, which a
        // function answering an int cannot do.
        ADD_FAILURE() << "no socket bound on 127.0.0.1";
    }
    socklen_t len = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(s);
    return ntohs(a.sin_port);
}

// Whether something listens on 127.0.0.1:port, from the kernel's table.
bool listening(int port)
{
    char local[32];
    std::snprintf(local, sizeof local, "0100007F:%04X", port);
    std::istringstream lines(readFile("/proc/net/tcp"));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream f(line);
        std::string slot, addr, rem, state;
        f >> slot >> addr >> rem >> state;
        // State 0A is a listening socket; a connection on the same port in another state does not
        // count. The table's heading line goes through the same test and does not match.
        if (addr == local && state == "0A") {
            return true;
        }
    }
    return false;
}

// A real iperf3 server for one test, on a port of its own.
class Iperf3Server {
public:
    Iperf3Server() : m_port(freePort())
    {
        const std::string port = std::to_string(m_port);
        // -1 lets the server end after one client, and -B keeps it on the loopback address that
        // the test configuration names.
        std::vector<std::string> args = {"iperf3", "-s", "-1", "-B", "127.0.0.1", "-p", port};
        std::vector<char*> argv;
        argv.reserve(args.size() + 1);
        for (auto& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        // Keeps the server's report out of the test's own output; its standard error is left as it
        // is.
        posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        if (::posix_spawnp(&m_pid, "iperf3", &fa, nullptr, argv.data(), environ) != 0) {
            // Marks a server that did not start; the wait below, ready and the destructor all look
            // at the sign of m_pid.
            m_pid = -1;
        }
        posix_spawn_file_actions_destroy(&fa);
        // The spawn returns before the server listens, so the table is looked at every 20 ms for
        // up to 10 s. Reading it makes no connection that could be taken for the server's one
        // client. Running out of time is not reported here: a test has to ask ready.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (m_pid > 0 && !listening(m_port) && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ~Iperf3Server()
    {
        // A server that has already ended is still an uncollected child, so its pid cannot belong
        // to another process: the signal then does nothing and waitpid collects it.
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    bool ready() const { return m_pid > 0 && listening(m_port); }
    int port() const { return m_port; }

private:
    int m_port;
    pid_t m_pid = -1;
};

// Gives each test a directory with the simulated board in board, the program's working directory
// in work and the captured streams beside them. A test sets the stage with config and faults, then
// calls run, which may be repeated on the same board.
class Benchtest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X's, so this has to be a writable array.
        char tmpl[] = "/tmp/benchtest-run-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
        root = dir + "/board";
        ::mkdir(root.c_str(), 0755);
        ::mkdir((root + "/sim").c_str(), 0755);
        ::mkdir((dir + "/work").c_str(), 0755);
        writeFile(root + "/sim/distance_mm", "1000\n"); // 88 cm on /dev/vl53l1
    }
    void TearDown() override
    {
        // After a failure the directory stays, with the configuration and the captured output of
        // the last run in it.
        if (!HasFailure()) {
            std::system(("rm -rf '" + dir + "'").c_str());
        }
    }

    // Small counts keep a run short. Keys left out, such as the LED paths, take their defaults.
    // extra lands behind the camera keys, so it belongs to that section unless it opens one of its
    // own.
    std::string config(int iperfPort, const std::string& extra = "", int pingCount = 1) const
    {
        return "[tests]\ndefault_count = 3\n"
               "[ping_test]\ntarget_ip = 127.0.0.1\ncount = " +
               std::to_string(pingCount) +
               "\n"
               "[iperf3_test]\ntarget_ip = 127.0.0.1\nport = " +
               std::to_string(iperfPort) +
               "\nduration = 1\n"
               "[camera]\nresolution_width = 640\nresolution_height = 480\nframe_count = 3\n" +
               extra;
    }

    // Takes one fault name a line. The file is rewritten whole, so a call replaces the faults of
    // the call before.
    void faults(const std::string& names) { writeFile(root + "/sim/faults", names); }

    // Runs the program once and waits for its end. With a null configText no file is written, and
    // the program meets whatever work already holds.
    Outcome run(const std::string* configText)
    {
        const std::string work = dir + "/work";
        if (configText != nullptr) {
            writeFile(work + "/config.ini", *configText);
        }
        std::vector<std::string> envStore;
        const std::map<std::string, std::string> vars = {{"VORNAK_ROOT", root}};
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string kv = *e;
            // An inherited VORNAK_ROOT is left out and this test's value added below, so the
            // program does not get two entries of that name.
            if (vars.count(kv.substr(0, kv.find('='))) == 0) {
                envStore.push_back(kv);
            }
        }
        for (const auto& [k, v] : vars) {
            envStore.push_back(k + '=');
            envStore.back() += v;
        }
        std::vector<char*> envp;
        envp.reserve(envStore.size() + 1);
        for (auto& e : envStore) {
            envp.push_back(e.data());
        }
        envp.push_back(nullptr);

        const std::string outPath = dir + "/stdout";
        const std::string errPath = dir + "/stderr";
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        // The program opens config.ini by its bare name, so it has to start in work. The output
        // paths are absolute and not affected by the change.
        posix_spawn_file_actions_addchdir_np(&fa, work.c_str());
        posix_spawn_file_actions_addopen(&fa, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        // With files in place of pipes, the program cannot block on a full pipe while this process
        // does nothing but wait.
        posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, outPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, errPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::string program = BENCHTEST_PATH;
        char* argv[] = {program.data(), nullptr};
        pid_t pid = -1;
        Outcome r;
        // posix_spawn searches no PATH and carries out the file actions first, so a relative
        // BENCHTEST_PATH would be looked up from work.
        if (::posix_spawn(&pid, program.c_str(), &fa, nullptr, argv, envp.data()) == 0) {
            int status = 0;
            ::waitpid(pid, &status, 0);
            r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        posix_spawn_file_actions_destroy(&fa);
        r.out = readFile(outPath);
        r.err = readFile(errPath);
        return r;
    }

    std::string dir;
    std::string root;
};

// Plain text, not a pattern: 1000 mm gives 1000 / 10 - 12 = 88 three times, and the average is 264
// / 3 = 88. It goes through escaped wherever a pattern is built from it.
const std::string kDistancePass = "\rDistance value: 88 1/3\rDistance value: 88 2/3"
                                  "\rDistance value: 88 3/3\nDistance average: 88\n"
                                  "1. Distance Test PASS\n\n";
// Already a pattern, because the tilt itself is not fixed: an optional sign and the two decimals
// tilt_test sets.
const std::string kTiltPass = "(\\rTilt value: -?\\d+\\.\\d\\d [123]/3){3}\\n"
                              "Tilt test completed\\.\\n2\\. Tilt Test PASS\\n\\n";
const std::string kFailed = "Factory Test FAILED, Please Check\n";

// Puts a backslash before each character with a meaning of its own in a pattern, so "1. Distance"
// becomes "1\. Distance". In the replacement, $& is the matched character.
std::string escaped(const std::string& text)
{
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(text, special, R"(\$&)");
}

// The pattern for the output up to a passed iperf3 check. [\s\S]* takes in what ping and iperf3
// print themselves, line ends included, which a plain dot would not match.
std::string throughNetwork(int port)
{
    return escaped(kDistancePass) + kTiltPass + "[\\s\\S]*Ping to 127\\.0\\.0\\.1 successful!\\n" +
           "3\\.1 Ping Test PASS\\n\\n" + "Executing: iperf3 -c 127\\.0\\.0\\.1 -p " +
           std::to_string(port) + " -t 1\\n[\\s\\S]*3\\.2 Iperf3 Test PASS\\n\\n";
}

// A frame length has to start with a digit from 1 to 9, so a length of 0 fails the match.
const std::string kCameraPass = "Device opened successfully: /dev/video0\\n"
                                "Device initialized successfully\\.\\nCapture started\\.\\n"
                                "\\rCaptured frame 1/3 with length: [1-9]\\d*"
                                "\\rCaptured frame 2/3 with length: [1-9]\\d*"
                                "\\rCaptured frame 3/3 with length: [1-9]\\d*\\n"
                                "Device closed successfully\\.\\n4\\. Camera Test PASS\\n\\n";

// regex_match has to cover the whole text, so a stray line fails the test unless it falls in an
// open stretch of the pattern.
bool matches(const std::string& text, const std::string& pattern)
{
    return std::regex_match(text, std::regex(pattern));
}

} // namespace

TEST_F(Benchtest, AFullPass)
{
    Iperf3Server server;
    ASSERT_TRUE(server.ready());
    const std::string cfg = config(server.port());
    const Outcome r = run(&cfg);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(matches(r.out, throughNetwork(server.port()) + kCameraPass +
                                   "Factory Test ALL PASS !!!\\n"))
        << r.out;
    EXPECT_EQ(r.err, "");
    // The LED was set up for the camera check.
    EXPECT_EQ(readFile(root + "/sys/module/vfe_v4l2/parameters/led_loop").substr(0, 1), "5");
    EXPECT_EQ(readFile(root + "/sys/module/vfe_v4l2/parameters/led_val").substr(0, 1), "2");
}

TEST_F(Benchtest, ASensorFailureStopsTheSequenceAtOnce)
{
    // A row holds the faults to switch on, the raw distance, and the exact output up to the
    // closing verdict line.
    struct Case {
        const char* faults;
        const char* distanceMm;
        std::string out;
    } cases[] = {
        {"vl53l1\nvl53l0x\n", "1000", "vl53l0x open_device FAIL\n1. Distance Test FAIL\n\n"},
        // Closer than 12 cm reads negative: a failed reading without a message.
        {"", "119", "1. Distance Test FAIL\n\n"},
        // A sensor that opens but cannot be read.
        {"distance-read\n", "1000", "vl53l1 read FAIL\n1. Distance Test FAIL\n\n"},
        // Only the older sensor: 1000 mm read as 94 cm.
        {"vl53l1\nimu\n", "1000",
         "\rDistance value: 94 1/3\rDistance value: 94 2/3\rDistance value: 94 3/3\n"
         "Distance average: 94\n1. Distance Test PASS\n\n"
         "qmi8658 open_device FAIL\n2. Tilt Test FAIL\n\n"},
        {"imu-read\n", "1000", kDistancePass + "qmi8658 read FAIL\n2. Tilt Test FAIL\n\n"},
    };
    // The port is a filler: these runs end before iperf3 is reached.
    const std::string cfg = config(1);
    for (const Case& c : cases) {
        faults(c.faults);
        writeFile(root + "/sim/distance_mm", c.distanceMm);
        const Outcome r = run(&cfg);
        EXPECT_EQ(r.status, 255) << c.faults;
        EXPECT_EQ(r.out, c.out + kFailed) << c.faults;
        EXPECT_EQ(r.err, "") << c.faults;
    }
}

TEST_F(Benchtest, ANetworkFailureStopsBeforeTheCamera)
{
    // ping refuses a count of 0: only its exit status is judged.
    const std::string noPing = config(1, "", 0);
    const Outcome ping = run(&noPing);
    EXPECT_EQ(ping.status, 255);
    EXPECT_TRUE(matches(ping.out, escaped(kDistancePass) + kTiltPass +
                                      "[\\s\\S]*Ping to 127\\.0\\.0\\.1 failed!\\n"
                                      "3\\.1 Ping Test FAIL\\n\\n" +
                                      escaped(kFailed)))
        << ping.out;

    // Nothing listens on the iperf3 port.
    const int port = freePort();
    const std::string noServer = config(port);
    const Outcome iperf = run(&noServer);
    EXPECT_EQ(iperf.status, 255);
    EXPECT_TRUE(matches(iperf.out, escaped(kDistancePass) + kTiltPass +
                                       "[\\s\\S]*Ping to 127\\.0\\.0\\.1 successful!\\n"
                                       "3\\.1 Ping Test PASS\\n\\n"
                                       "Executing: iperf3 -c 127\\.0\\.0\\.1 -p " +
                                       std::to_string(port) +
                                       " -t 1\\n[\\s\\S]*3\\.2 Iperf3 Test FAIL\\n\\n" +
                                       escaped(kFailed)))
        << iperf.out;
    // The open stretch before the 3.2 line would also swallow a camera message, so its absence is
    // checked separately.
    EXPECT_EQ(iperf.out.find("Device opened"), std::string::npos);
    // The LED parameters are not touched when the network failed.
    EXPECT_EQ(readFile(root + "/sys/module/vfe_v4l2/parameters/led_val").substr(0, 1), "0");
}

TEST_F(Benchtest, ACameraFailureAfterTheNetworkPassed)
{
    struct Case {
        const char* fault;
        std::string out; // behind the network checks
        std::string err;
    } cases[] = {
        {"camera-open\n", "4. Camera Test FAIL\n\n",
         "Failed to open /dev/video0\nFailed to open camera device.\n"},
        {"camera-caps\n",
         "Device opened successfully: /dev/video0\nDevice closed successfully.\n"
         "4. Camera Test FAIL\n\n",
         "Device does not support required capabilities.\nFailed to open camera device.\n"},
        // No frame within 2 s: the stream is stopped and the device closed.
        {"camera-stall\n",
         "Device opened successfully: /dev/video0\nDevice initialized successfully.\n"
         "Capture started.\nDevice closed successfully.\n4. Camera Test FAIL\n\n",
         "Dequeue buffer failed.\n"},
    };
    for (const Case& c : cases) {
        // A server ends after one client, so each case starts its own.
        Iperf3Server server;
        ASSERT_TRUE(server.ready());
        faults(c.fault);
        const std::string cfg = config(server.port());
        const Outcome r = run(&cfg);
        EXPECT_EQ(r.status, 255) << c.fault;
        // c.out is plain text and is escaped together with the verdict, while throughNetwork is
        // already a pattern.
        EXPECT_TRUE(matches(r.out, throughNetwork(server.port()) + escaped(c.out + kFailed)))
            << c.fault << r.out;
        EXPECT_EQ(r.err, c.err) << c.fault;
    }
}

TEST_F(Benchtest, UnwritableLedParametersDoNotDecideTheVerdict)
{
    Iperf3Server server;
    ASSERT_TRUE(server.ready());
    faults("led-params\n");
    const std::string cfg = config(server.port());
    const Outcome r = run(&cfg);
    EXPECT_EQ(r.status, 0) << r.out;
    // main writes the two parameters between the iperf3 result and the camera check, so both
    // messages are expected there. sysfileWrite returns nothing, which leaves the exit status to
    // the checks.
    EXPECT_TRUE(matches(r.out, throughNetwork(server.port()) +
                                   "sysfileWrite error file: "
                                   "/sys/module/vfe_v4l2/parameters/led_loop\\n"
                                   "sysfileWrite error file: "
                                   "/sys/module/vfe_v4l2/parameters/led_val\\n" +
                                   kCameraPass + "Factory Test ALL PASS !!!\\n"))
        << r.out;
}

TEST_F(Benchtest, WithoutConfigIniNothingRuns)
{
    // main returns straight after the failed load, without calling failed, so even the verdict
    // line is missing from standard output.
    const Outcome r = run(nullptr);
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Failed to load config.ini\n");
}
