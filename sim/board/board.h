#pragma once
// The simulated board's own view: its root directory, its steering files and
// its event log. Product code never includes this header.

#include <atomic>
#include <string>

namespace sim {

// The board's file system root (VORNAK_ROOT). Created on first use, with the
// board's default files (power supply, camera module parameters).
const std::string& root();

// root() + devicePath, for absolute device paths.
std::string underRoot(const std::string& devicePath);

// DIR/sim/NAME: the steering files (distance_mm, pitch_deg, ambient,
// networks, faults, analysis_reply) and the event log.
std::string steeringPath(const std::string& name);

// The number in steering file NAME, or fallback when the file is missing or
// does not start with a number.
double steeringNumber(const std::string& name, double fallback);

// Appends one line to DIR/sim/events (power, clock, LED, display, modules).
void logEvent(const std::string& line);

// Whether DIR/sim/faults names this fault (one name a line; see faults.h).
bool faultActive(const std::string& name);

// State that several virtual devices share.
struct BoardState {
    std::atomic<bool> irLedOn{false};
    std::atomic<bool> displayOn{true};
};
BoardState& boardState();

// Defaults of the steering files: a well-aimed child in a dark room.
constexpr double kDefaultDistanceMm = 1090; // reads as 97 cm
constexpr double kDefaultPitchDeg = 0;
constexpr double kDefaultAmbient = 8; // scene luminance with the LED off (0..255)

} // namespace sim
