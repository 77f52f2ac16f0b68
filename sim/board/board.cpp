/*
 * Maps a simulated board's paths into one host directory and reads and writes the steering files
 * there. The first use of root() picks that directory and fills it with folders and default files;
 * the path helpers go through root(), so no separate set-up call is needed. Steering files are
 * opened afresh on each call, so an edit made during a run counts from the next call.
 */
#include "board.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>

namespace sim {
namespace {

void makeDirs(const std::string& path)
{
    // Starting at 1 skips a leading slash, which would give an empty name. For "a/b" it makes "a",
    // then "a/b"; mkdir fails harmlessly on those already there.
    for (size_t pos = 1; pos <= path.size(); ++pos) {
        if (pos == path.size() || path[pos] == '/') {
            ::mkdir(path.substr(0, pos).c_str(), 0755);
        }
    }
}

std::string trimmed(const std::string& s)
{
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) {
        return {};
    }
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

void writeDefault(const std::string& path, const std::string& text)
{
    // An existing file is kept, so a value set before the start survives.
    if (::access(path.c_str(), F_OK) == 0) {
        return;
    }
    const auto slash = path.rfind('/');
    makeDirs(path.substr(0, slash));
    std::ofstream(path) << text;
}

// Files of the kernel's sysfs that the board serves as plain files.
void layDefaultFiles(const std::string& d)
{
    writeDefault(d + "/sys/class/power_supply/battery/capacity", "87\n");
    writeDefault(d + "/sys/class/power_supply/usb/present", "0\n");
    writeDefault(d + "/sys/module/vfe_v4l2/parameters/led_loop", "0\n");
    writeDefault(d + "/sys/module/vfe_v4l2/parameters/led_val", "0\n");
}

} // namespace

const std::string& root()
{
    // Never destroyed, as none of the board's tables is: the program's
    // threads still reach the board while the process exits and runs its
    // static destructors.
    static const std::string* const dir = new std::string([] {
        const char* env = std::getenv("VORNAK_ROOT");
        std::string d = env && *env ? env : "build/board";
        // "/x//" becomes "/x", while a lone "/" stays.
        while (d.size() > 1 && d.back() == '/') {
            d.pop_back();
        }
        makeDirs(d + "/sim");
        makeDirs(d + "/tmp");
        makeDirs(d + "/app");
        makeDirs(d + "/root");
        layDefaultFiles(d);
        return d;
    }());
    return *dir;
}

std::string underRoot(const std::string& devicePath)
{
    if (devicePath.empty() || devicePath[0] != '/') {
        return devicePath;
    }
    return root() + devicePath;
}

std::string steeringPath(const std::string& name)
{
    return root() + "/sim/" + name;
}

double steeringNumber(const std::string& name, double fallback)
{
    std::ifstream in(steeringPath(name));
    double value = 0;
    // A missing file, or one that does not start with a number, gives the fallback.
    if (in >> value) {
        return value;
    }
    return fallback;
}

BoardState& boardState()
{
    // Never destroyed, as root() is not.
    static BoardState* const state = new BoardState;
    return *state;
}

void logEvent(const std::string& line)
{
    // Keeps lines from several threads whole; closing the stream on return flushes each one.
    static std::mutex lock;
    const std::lock_guard<std::mutex> guard(lock);
    std::ofstream out(steeringPath("events"), std::ios::app);
    out << line << '\n';
}

bool faultActive(const std::string& name)
{
    std::ifstream in(steeringPath("faults"));
    std::string line;
    while (std::getline(in, line)) {
        // The whole trimmed line must equal the name; a part of it does not count.
        if (trimmed(line) == name) {
            return true;
        }
    }
    return false;
}

} // namespace sim
