#pragma once
// What the microphone captures and the sound track declares.

namespace pexa {

constexpr int kMicRate = 44100;
constexpr int kMicChannels = 2;
constexpr int kMicBits = 16;

} // namespace pexa
