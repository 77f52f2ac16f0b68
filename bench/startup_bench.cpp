// Start to first screen and idle load of a Qt program against a floor
// program: each is started several times (alternately), and the time from
// its exec to its trace line "QEvent::Show" (the screener prints it when its
// main window is shown; Qt paints it in the same pass of the event loop) is
// taken. Each program is then left idle and its processor time read from
// /proc/PID/stat.
//
// startup_bench FIGURE FLOOR [RUNS] [IDLE_SECONDS]
// The programs run with the caller's environment.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const char* const kShown = "QEvent::Show";
constexpr int kFirstScreenTimeoutSeconds = 60;
constexpr double kStartupMaxRatio = 3.0;
constexpr double kIdleMaxPercent = 2.0;
constexpr int kSettleSeconds = 5;

struct Started {
    pid_t pid = -1;
    double firstScreenSeconds = -1;
};

// Starts program with its standard error on a pipe and reads it until the
// shown line; the rest is drained by a thread so the program never
// blocks on a full pipe. The child is left running.
Started startUntilFirstScreen(const std::string& program, std::thread* drainer)
{
    int fds[2];
    if (::pipe(fds) != 0) {
        return {};
    }
    char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};
    const auto t0 = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], STDERR_FILENO);
        ::close(fds[0]);
        ::close(fds[1]);
        ::execv(argv[0], argv);
        ::_exit(127);
    }
    ::close(fds[1]);
    Started s;
    s.pid = pid;
    FILE* in = ::fdopen(fds[0], "r");
    char line[4096];
    const auto deadline = t0 + std::chrono::seconds(kFirstScreenTimeoutSeconds);
    while (Clock::now() < deadline && std::fgets(line, sizeof line, in) != nullptr) {
        if (std::strstr(line, kShown) != nullptr) {
            s.firstScreenSeconds = std::chrono::duration<double>(Clock::now() - t0).count();
            break;
        }
    }
    *drainer = std::thread([in] {
        char rest[4096];
        while (std::fgets(rest, sizeof rest, in) != nullptr) {
        }
        std::fclose(in);
    });
    return s;
}

void stop(pid_t pid, std::thread* drainer)
{
    if (pid > 0) {
        ::kill(pid, SIGTERM);
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    if (drainer->joinable()) {
        drainer->join();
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

double idlePercent(const std::string& program, int seconds)
{
    std::thread drainer;
    const Started s = startUntilFirstScreen(program, &drainer);
    if (s.firstScreenSeconds < 0) {
        stop(s.pid, &drainer);
        return -1;
    }
    std::this_thread::sleep_for(std::chrono::seconds(kSettleSeconds));
    const double c0 = cpuSeconds(s.pid);
    const auto t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const double c1 = cpuSeconds(s.pid);
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    stop(s.pid, &drainer);
    return c0 < 0 || c1 < 0 ? -1 : 100.0 * (c1 - c0) / wall;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FIGURE FLOOR [RUNS] [IDLE_SECONDS]\n", argv[0]);
        return 2;
    }
    const std::string figure = argv[1];
    const std::string floor = argv[2];
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    const int idleSeconds = argc > 4 ? std::max(1, std::atoi(argv[4])) : 10;

    std::vector<double> figureTimes;
    std::vector<double> floorTimes;
    for (int i = 0; i < runs; ++i) {
        for (const auto* program : {&floor, &figure}) {
            std::thread drainer;
            const Started s = startUntilFirstScreen(*program, &drainer);
            stop(s.pid, &drainer);
            if (s.firstScreenSeconds >= 0) {
                (program == &figure ? figureTimes : floorTimes).push_back(s.firstScreenSeconds);
            }
            std::printf("start-up run %d %-12s %s\n", i + 1,
                        program == &figure ? "figure" : "floor",
                        s.firstScreenSeconds < 0
                            ? "no first screen"
                            : (std::to_string(s.firstScreenSeconds * 1e3) + " ms").c_str());
        }
    }

    std::printf("\nGOAL start to first screen at most %.0fx an empty Qt window\n",
                kStartupMaxRatio);
    if (figureTimes.size() != static_cast<size_t>(runs) || floorTimes.empty()) {
        std::printf("  a run showed no first screen\n  RESULT MISSED\n");
    } else {
        const double a = median(figureTimes);
        const double b = median(floorTimes);
        std::printf("  %-34s %.1f ms (median of %d)\n", ("figure " + figure).c_str(), a * 1e3,
                    runs);
        std::printf("  %-34s %.1f ms (median of %d)\n", ("floor  " + floor).c_str(), b * 1e3, runs);
        std::printf("  %-34s %.2f (at most %.2f)\n", "ratio", a / b, kStartupMaxRatio);
        std::printf("  RESULT %s\n", a / b <= kStartupMaxRatio ? "MET" : "MISSED");
    }

    std::printf("\nGOAL idle under %.0f%% of a core (%d s after the first screen and %d s "
                "settling)\n",
                kIdleMaxPercent, idleSeconds, kSettleSeconds);
    const double figureIdle = idlePercent(figure, idleSeconds);
    const double floorIdle = idlePercent(floor, idleSeconds);
    std::printf("  %-34s %.2f %% of a core\n", ("figure " + figure).c_str(), figureIdle);
    std::printf("  %-34s %.2f %% of a core\n", ("floor  " + floor).c_str(), floorIdle);
    std::printf("  RESULT %s\n",
                figureIdle >= 0 && figureIdle < kIdleMaxPercent ? "MET" : "MISSED");
    std::fflush(stdout);
    return 0;
}
