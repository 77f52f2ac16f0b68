#pragma once
// The factory test's settings, read once from config.ini in the working
// directory. Missing keys take their defaults; a key present with an empty
// value gives an empty text but the default number.

#include <cstdint>
#include <string>

class Config {
public:
    static Config& getInstance();

    // Reads the file and fills every member. False, with "Failed to load "
    // and the file name on standard error, when the file cannot be read; the
    // members are then left as they were.
    bool load(const std::string& fileName);

    // Writes the settings, section by section, to standard output.
    void print() const;

    std::string log_file;
    int32_t default_count = 0;
    std::string ping_target_ip;
    int32_t ping_count = 0;
    std::string iperf_target_ip;
    int32_t iperf_port = 0;
    int32_t iperf_duration = 0;
    int32_t resolution_width = 0;
    int32_t resolution_height = 0;
    int32_t frame_count = 0;
    std::string led_loop_path;
    std::string led_val_path;

    Config(const Config&) = delete;
    Config& operator=(const Config&) = delete;

private:
    Config() = default;
};
