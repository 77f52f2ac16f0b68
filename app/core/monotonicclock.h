#pragma once
// Elapsed time on the system's monotonic clock. The wall clock is set over
// the network once a run, and may be stepped by hand or by a server: a step
// must neither end nor stretch an idle time, a recording window or a retry
// interval. Every such span is measured here, never on the wall clock.

#include <chrono>
#include <cstdint>

namespace monotonic {

// Milliseconds since an origin of the system's own (its start, on Linux);
// never stepped, never 0 once the system has run for a moment.
inline int64_t nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

inline int64_t nowSeconds()
{
    return nowMs() / 1000;
}

} // namespace monotonic
