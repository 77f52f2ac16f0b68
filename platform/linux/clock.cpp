// The device board: the real clock.
#include "platform/clock.h"

namespace plat {

int setWallClock(const struct timespec& utc)
{
    return ::clock_settime(CLOCK_REALTIME, &utc);
}

} // namespace plat
