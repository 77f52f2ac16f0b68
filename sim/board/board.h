#pragma once
// The simulated board's own view: its root directory, its steering files and
// its event log. Product code never includes this header.

#include <string>

namespace sim {

// The board's file system root (VORNAK_ROOT). Created on first use.
const std::string& root();

// root() + devicePath, for absolute device paths.
std::string underRoot(const std::string& devicePath);

// DIR/sim/NAME: the steering files (distance_mm, pitch_deg, ambient,
// networks, faults, analysis_reply) and the event log.
std::string steeringPath(const std::string& name);

// Appends one line to DIR/sim/events (power, clock, LED, display, modules).
void logEvent(const std::string& line);

// Whether DIR/sim/faults names this fault (one name a line).
bool faultActive(const std::string& name);

} // namespace sim
