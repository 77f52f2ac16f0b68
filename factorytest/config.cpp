/*
 * Fills the one shared settings object from an INI file, key by key, and can print it back under
 * the same section names. load has to run before a check reads a setting, because until then the
 * numbers are 0 and the texts empty.
 */
#include "config.h"

#include <INIReader.h>

#include <iostream>

namespace {

// The defaults a missing key takes.
const char* const kDefaultLogFile = "/var/log/factory_test.log";
// Used by the distance test and again by the tilt test: 100 readings with 20 ms after each add up
// to 2 s of pauses per test.
constexpr int32_t kDefaultCount = 100;
const char* const kDefaultPingTarget = "192.168.1.1";
constexpr int32_t kDefaultPingCount = 5;
const char* const kDefaultIperfTarget = "192.168.1.100";
constexpr int32_t kDefaultIperfPort = 5201;
constexpr int32_t kDefaultIperfDuration = 10;
constexpr int32_t kDefaultWidth = 1920;
constexpr int32_t kDefaultHeight = 1080;
constexpr int32_t kDefaultFrameCount = 200;
const char* const kDefaultLedLoopPath = "/sys/module/vfe_v4l2/parameters/led_loop";
const char* const kDefaultLedValPath = "/sys/module/vfe_v4l2/parameters/led_val";

// GetInteger answers a long, narrowed here to the members' 32 bits. A value that does not start
// with a number takes the fallback, just as a missing key does.
int32_t integer(const INIReader& ini, const char* section, const char* key, int32_t fallback)
{
    return static_cast<int32_t>(ini.GetInteger(section, key, fallback));
}

} // namespace

Config& Config::getInstance()
{
    // Built on the first call and shared by the later ones.
    static Config instance;
    return instance;
}

bool Config::load(const std::string& fileName)
{
    const INIReader ini(fileName);
    // A negative value means the file could not be read. A line that does not parse gives its
    // positive line number instead, for example 7, and loading goes on with the keys that were
    // understood.
    if (ini.ParseError() < 0) {
        std::cerr << "Failed to load " << fileName << std::endl;
        return false;
    }
    // Assigning starts only after the error check, so a failed load cannot leave a half-filled
    // object.
    log_file = ini.Get("general", "log_file", kDefaultLogFile);
    default_count = integer(ini, "tests", "default_count", kDefaultCount);
    ping_target_ip = ini.Get("ping_test", "target_ip", kDefaultPingTarget);
    ping_count = integer(ini, "ping_test", "count", kDefaultPingCount);
    iperf_target_ip = ini.Get("iperf3_test", "target_ip", kDefaultIperfTarget);
    iperf_port = integer(ini, "iperf3_test", "port", kDefaultIperfPort);
    iperf_duration = integer(ini, "iperf3_test", "duration", kDefaultIperfDuration);
    resolution_width = integer(ini, "camera", "resolution_width", kDefaultWidth);
    resolution_height = integer(ini, "camera", "resolution_height", kDefaultHeight);
    frame_count = integer(ini, "camera", "frame_count", kDefaultFrameCount);
    led_loop_path = ini.Get("sysfiles", "led_loop_path", kDefaultLedLoopPath);
    led_val_path = ini.Get("sysfiles", "led_val_path", kDefaultLedValPath);
    return true;
}

void Config::print() const
{
    std::cout << "Loaded Configuration:\n"
              << "[general]\n"
              << "log_file = " << log_file << "\n\n"
              << "[tests]\n"
              << "default_count = " << default_count << "\n\n"
              << "[ping_test]\n"
              << "target_ip = " << ping_target_ip << "\n"
              << "count = " << ping_count << "\n\n"
              << "[iperf3_test]\n"
              << "target_ip = " << iperf_target_ip << "\n"
              << "port = " << iperf_port << "\n"
              << "duration = " << iperf_duration << "\n\n"
              << "[camera]\n"
              << "resolution_width = " << resolution_width << "\n"
              << "resolution_height = " << resolution_height << "\n"
              << "frame_count = " << frame_count << "\n\n"
              << "[sysfiles]\n"
              << "led_loop_path = " << led_loop_path << "\n"
              << "led_val_path = " << led_val_path << "\n\n"
              << std::flush;
}
