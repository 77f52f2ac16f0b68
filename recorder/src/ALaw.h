#pragma once
// G.711 A-law, as ITU-T G.711 defines it for 16-bit linear samples.

#include <cstddef>
#include <cstdint>

namespace pexa::alaw {

// One A-law byte for one 16-bit sample.
uint8_t encodeSample(int16_t sample);

// Encodes bytes / 2 little-endian 16-bit samples from pcm into out (which
// holds bytes / 2 bytes); returns bytes / 2.
int encode(uint8_t* out, const uint8_t* pcm, int bytes);

} // namespace pexa::alaw
