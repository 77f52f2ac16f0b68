#pragma once
// The readings and network probes of the factory test.

#include <string>

namespace utils {

// One distance in whole centimetres from /dev/vl53l1, or else /dev/vl53l0x;
// negative when neither opens or the reading cannot be taken.
int getDistance();

// The filtered tilt in degrees after one new sample from /dev/qmi8658;
// -360.0 when the sensor does not open or the sample cannot be read (the
// filter then keeps its state).
float getDOF();

// The value getDOF answers for a failed reading.
constexpr float kNoTilt = -360.0F;

// Pings the address count times; 0 when ping exited with status 0.
int pingTest(std::string address, int count);

// Sleeps that long, going on after a signal for the time that remained.
void sleepMs(long milliseconds);

} // namespace utils
