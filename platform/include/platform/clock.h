#pragma once
// Setting the system clock. On the simulated board the request is only
// recorded in the board's event log.

#include <ctime>

namespace plat {

// Sets the wall clock to the given UTC time. Returns 0 on success, -1 with
// errno set when the clock was not set.
int setWallClock(const struct timespec& utc);

} // namespace plat
