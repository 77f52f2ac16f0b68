#pragma once
// The display driver /dev/disp: the one command the system uses.

#include <cstdint>

// Device switch: argument record of four unsigned 32-bit words
// { screen index, output type, 0, 0 }.
constexpr unsigned long kDispCmdDeviceSwitch = 15;
constexpr uint32_t kDispOutputNone = 0; // display off
constexpr uint32_t kDispOutputLcd = 1;  // display on (the LCD panel)

struct DispSwitchArgs {
    uint32_t screen;
    uint32_t outputType;
    uint32_t reserved0;
    uint32_t reserved1;
};
static_assert(sizeof(DispSwitchArgs) == 16, "four 32-bit words");
