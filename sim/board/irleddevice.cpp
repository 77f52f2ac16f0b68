/*
 * Compares each write with two fixed commands and records a match in the shared board state,
 * refusing everything else with EINVAL.
 */
#include "irleddevice.h"

#include "board.h"

#include <cerrno>
#include <cstring>

namespace sim {

IrLedDevice::IrLedDevice(int /*flags*/) {}

ssize_t IrLedDevice::write(const void* buf, size_t count)
{
    constexpr size_t kCommandBytes = 4;
    static const char kOn[kCommandBytes] = {'0', '2', '2', '\0'};
    static const char kOff[kCommandBytes] = {'0', '0', '0', '\0'};
    // The length is tested first so that memcmp does not read past a shorter buffer. The closing
    // zero byte counts: a three-byte "022" is rejected.
    if (count == kCommandBytes && std::memcmp(buf, kOn, kCommandBytes) == 0) {
        boardState().irLedOn = true;
        logEvent("irled on");
        return static_cast<ssize_t>(count);
    }
    if (count == kCommandBytes && std::memcmp(buf, kOff, kCommandBytes) == 0) {
        boardState().irLedOn = false;
        logEvent("irled off");
        return static_cast<ssize_t>(count);
    }
    logEvent("irled rejected a command of " + std::to_string(count) + " bytes");
    errno = EINVAL;
    return -1;
}

} // namespace sim
