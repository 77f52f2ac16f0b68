// Start to first painted frame and idle load of a Qt program against a
// floor program, both shown on the same X server: each is started several
// times (alternately), and the time from its fork to the first drawing into
// one of its top-level windows is taken. The X server tells: every window
// made on the root gets a damage record before the program can draw into
// it, and the first damage reported is the first frame reaching the screen
// (Qt's windows have no background for the server to paint on mapping).
// Each program is then left idle and its processor time read from
// /proc/PID/stat. The screener is not idle from its first frame: its video
// thread first takes a start-up recording of several seconds, pulling and
// encoding camera frames. With RECORDING (where that recording lands) the
// idle time starts only once the file is closed, which the closing alone
// does: it writes the index last and the RIFF size to match.
//
// startup_bench FIGURE FLOOR [RUNS] [IDLE_SECONDS] [RECORDING]
// The programs run with the caller's environment (DISPLAY names the server,
// QT_QPA_PLATFORM=xcb) and write their traces to its standard error.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFirstFrameTimeoutSeconds = 60;
constexpr double kStartupMaxRatio = 3.0;
constexpr double kIdleMaxPercent = 2.0;
constexpr int kSettleSeconds = 5;
constexpr int kRecordingTimeoutSeconds = 60;

// The X server seen from the benchmark: told of every window made on the
// root, and of the first drawing into each.
class Screen {
public:
    Screen()
    {
        conn_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(conn_) != 0) {
            return;
        }
        const xcb_query_extension_reply_t* ext = xcb_get_extension_data(conn_, &xcb_damage_id);
        if (ext == nullptr || ext->present == 0) {
            return;
        }
        damageNotify_ = static_cast<uint8_t>(ext->first_event + XCB_DAMAGE_NOTIFY);
        // The extension must be told the version spoken before it is used.
        std::free(xcb_damage_query_version_reply(
            conn_,
            xcb_damage_query_version(conn_, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
            nullptr));
        root_ = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(conn_, root_, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(conn_);
        ok_ = true;
    }
    ~Screen() { xcb_disconnect(conn_); }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    bool ok() const { return ok_; }

    // Forgets what was reported before the next program starts.
    void drain()
    {
        while (xcb_generic_event_t* e = xcb_poll_for_event(conn_)) {
            std::free(e);
        }
        for (const xcb_damage_damage_t d : damages_) {
            xcb_damage_destroy(conn_, d);
        }
        damages_.clear();
        xcb_flush(conn_);
    }

    // Waits until a window made since drain() is drawn into; false when
    // none is before the deadline or the server goes away.
    bool waitFirstFrame(Clock::time_point deadline)
    {
        const int fd = xcb_get_file_descriptor(conn_);
        for (;;) {
            while (xcb_generic_event_t* e = xcb_poll_for_event(conn_)) {
                const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> owned(e,
                                                                                       &std::free);
                const uint8_t type = e->response_type & 0x7f;
                if (type == XCB_CREATE_NOTIFY) {
                    const auto* c = reinterpret_cast<xcb_create_notify_event_t*>(e);
                    if (c->parent == root_) {
                        // Made before the program can map it, let alone draw:
                        // no frame is missed.
                        const xcb_damage_damage_t d = xcb_generate_id(conn_);
                        xcb_damage_create(conn_, d, c->window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
                        damages_.push_back(d);
                        xcb_flush(conn_);
                    }
                } else if (type == damageNotify_) {
                    return true;
                }
            }
            if (xcb_connection_has_error(conn_) != 0) {
                return false;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now())
                    .count();
            if (left <= 0) {
                return false;
            }
            pollfd p{fd, POLLIN, 0};
            ::poll(&p, 1, static_cast<int>(left));
        }
    }

private:
    xcb_connection_t* conn_ = nullptr;
    xcb_window_t root_ = 0;
    uint8_t damageNotify_ = 0;
    std::vector<xcb_damage_damage_t> damages_;
    bool ok_ = false;
};

struct Started {
    pid_t pid = -1;
    double firstFrameSeconds = -1;
};

// Starts program and waits for its first frame; the child is left running.
Started startUntilFirstFrame(Screen& screen, const std::string& program)
{
    screen.drain();
    char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};
    const auto t0 = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execv(argv[0], argv);
        ::_exit(127);
    }
    Started s;
    s.pid = pid;
    if (pid > 0 && screen.waitFirstFrame(t0 + std::chrono::seconds(kFirstFrameTimeoutSeconds))) {
        s.firstFrameSeconds = std::chrono::duration<double>(Clock::now() - t0).count();
    }
    return s;
}

void stop(pid_t pid)
{
    if (pid > 0) {
        ::kill(pid, SIGTERM);
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
}

// utime + stime of a process in seconds.
double cpuSeconds(pid_t pid)
{
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // Fields after the command name, which is in parentheses and may hold
    // blanks: state is field 3, utime 14, stime 15.
    const size_t close = text.rfind(')');
    if (close == std::string::npos) {
        return -1;
    }
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14 || i == 15) {
            ticks += std::atof(field.c_str());
        }
    }
    return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

uint32_t le32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Whether path is an AVI file whose writer has closed it: the RIFF size
// covers the whole file and its last top-level chunk is the index.
bool closedAvi(const std::string& path)
{
    std::ifstream f(path, std::ios::binary | std::ios::ate);
    if (!f) {
        return false;
    }
    const auto size = static_cast<uint64_t>(f.tellg());
    unsigned char head[12];
    f.seekg(0);
    if (size < sizeof head || !f.read(reinterpret_cast<char*>(head), sizeof head) ||
        std::memcmp(head, "RIFF", 4) != 0 || le32(head + 4) + 8ULL != size) {
        return false;
    }
    uint64_t at = sizeof head;
    bool lastIsIndex = false;
    while (at + 8 <= size) {
        unsigned char chunk[8];
        f.seekg(static_cast<std::streamoff>(at));
        if (!f.read(reinterpret_cast<char*>(chunk), sizeof chunk)) {
            return false;
        }
        lastIsIndex = std::memcmp(chunk, "idx1", 4) == 0;
        at += 8 + le32(chunk + 4) + (le32(chunk + 4) & 1);
    }
    return at == size && lastIsIndex;
}

// Waits until the start-up recording at path is closed; its time after
// the first frame in seconds, -1 when it is not before the time-out.
double waitRecordingClosed(const std::string& path, Clock::time_point firstFrame)
{
    const auto deadline = firstFrame + std::chrono::seconds(kRecordingTimeoutSeconds);
    while (!closedAvi(path)) {
        if (Clock::now() > deadline) {
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return std::chrono::duration<double>(Clock::now() - firstFrame).count();
}

// The share of a core program uses while idle; -1 when it could not be
// measured. With a recording path, idle starts once the start-up recording
// there is closed.
double idlePercent(Screen& screen, const std::string& program, int seconds,
                   const std::string& recording)
{
    if (!recording.empty()) {
        std::remove(recording.c_str()); // the one of an earlier run
    }
    const Started s = startUntilFirstFrame(screen, program);
    if (s.firstFrameSeconds < 0) {
        stop(s.pid);
        return -1;
    }
    if (!recording.empty()) {
        const double closed = waitRecordingClosed(recording, Clock::now());
        if (closed < 0) {
            std::printf("  the start-up recording %s was not closed within %d s\n",
                        recording.c_str(), kRecordingTimeoutSeconds);
            stop(s.pid);
            return -1;
        }
        std::printf("  start-up recording closed %.1f s after the first frame\n", closed);
    }
    std::this_thread::sleep_for(std::chrono::seconds(kSettleSeconds));
    const double c0 = cpuSeconds(s.pid);
    const auto t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const double c1 = cpuSeconds(s.pid);
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    stop(s.pid);
    return c0 < 0 || c1 < 0 ? -1 : 100.0 * (c1 - c0) / wall;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FIGURE FLOOR [RUNS] [IDLE_SECONDS] [RECORDING]\n", argv[0]);
        return 2;
    }
    const std::string figure = argv[1];
    const std::string floor = argv[2];
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    const int idleSeconds = argc > 4 ? std::max(1, std::atoi(argv[4])) : 10;
    const std::string recording = argc > 5 ? argv[5] : "";

    Screen screen;
    if (!screen.ok()) {
        std::printf("\nGOAL start to first painted frame at most %.0fx an empty Qt window\n"
                    "  no X server with the damage extension (DISPLAY)\n  RESULT NOT MEASURED\n",
                    kStartupMaxRatio);
        return 1;
    }

    std::vector<double> figureTimes;
    std::vector<double> floorTimes;
    for (int i = 0; i < runs; ++i) {
        for (const auto* program : {&floor, &figure}) {
            const Started s = startUntilFirstFrame(screen, *program);
            stop(s.pid);
            if (s.firstFrameSeconds >= 0) {
                (program == &figure ? figureTimes : floorTimes).push_back(s.firstFrameSeconds);
            }
            std::printf("start-up run %d %-12s %s\n", i + 1,
                        program == &figure ? "figure" : "floor",
                        s.firstFrameSeconds < 0
                            ? "no first frame"
                            : (std::to_string(s.firstFrameSeconds * 1e3) + " ms").c_str());
        }
    }

    std::printf("\nGOAL start to first painted frame at most %.0fx an empty Qt window\n",
                kStartupMaxRatio);
    if (figureTimes.size() != static_cast<size_t>(runs) || floorTimes.empty()) {
        std::printf("  a run showed no first frame\n  RESULT MISSED\n");
    } else {
        const double a = median(figureTimes);
        const double b = median(floorTimes);
        std::printf("  %-34s %.1f ms (median of %d)\n", ("figure " + figure).c_str(), a * 1e3,
                    runs);
        std::printf("  %-34s %.1f ms (median of %d)\n", ("floor  " + floor).c_str(), b * 1e3, runs);
        std::printf("  %-34s %.2f (at most %.2f)\n", "ratio", a / b, kStartupMaxRatio);
        std::printf("  RESULT %s\n", a / b <= kStartupMaxRatio ? "MET" : "MISSED");
    }

    std::printf("\nGOAL idle under %.0f%% of a core (%d s, after %d s settling from the %s)\n",
                kIdleMaxPercent, idleSeconds, kSettleSeconds,
                recording.empty() ? "first frame" : "start-up recording's end");
    const double figureIdle = idlePercent(screen, figure, idleSeconds, recording);
    const double floorIdle = idlePercent(screen, floor, idleSeconds, "");
    std::printf("  %-34s %.2f %% of a core\n", ("figure " + figure).c_str(), figureIdle);
    std::printf("  %-34s %.2f %% of a core\n", ("floor  " + floor).c_str(), floorIdle);
    std::printf("  RESULT %s\n",
                figureIdle >= 0 && figureIdle < kIdleMaxPercent ? "MET" : "MISSED");
    std::fflush(stdout);
    return 0;
}
