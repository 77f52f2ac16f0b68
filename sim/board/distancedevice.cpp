/*
 * Answers each read with the distance steered at that moment, rounded to whole millimetres; there
 * is no file position or end of file.
 */
#include "distancedevice.h"

#include "board.h"
#include "faults.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace sim {

DistanceDevice::DistanceDevice(int /*flags*/) {}

ssize_t DistanceDevice::read(void* buf, size_t count)
{
    if (faultActive(fault::kDistanceRead)) {
        errno = EIO;
        return -1;
    }
    const auto mm =
        static_cast<int32_t>(std::lround(steeringNumber("distance_mm", kDefaultDistanceMm)));
    // A shorter count gets just the first bytes.
    const size_t n = std::min(count, sizeof mm);
    std::memcpy(buf, &mm, n);
    return static_cast<ssize_t>(n);
}

} // namespace sim
