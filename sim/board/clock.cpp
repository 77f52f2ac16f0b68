// The simulated board never sets the host's clock: the request is recorded.
#include "platform/clock.h"

#include "board.h"

#include <cerrno>
#include <string>

namespace plat {

int setWallClock(const struct timespec& utc)
{
    if (sim::faultActive("clock")) {
        errno = EPERM;
        return -1;
    }
    sim::logEvent("clock " + std::to_string(static_cast<long long>(utc.tv_sec)));
    return 0;
}

} // namespace plat
