#pragma once
// What the simulated camera sees: a child's face with two eyes, drifting
// slowly, as an NV21 picture. The luminance of the room comes from the
// ambient level; infrared light brightens the face and lights the pupils.

#include <cstdint>

namespace sim {

struct SceneLight {
    double ambient = 8; // luminance of the room, 0..255
    bool infrared = false;
};

// Draws frame number `frame` (30 a second) into an NV21 picture of
// width x height (luma plane, then interleaved chroma, neutral).
void drawScene(uint8_t* nv21, int width, int height, uint32_t frame, const SceneLight& light);

} // namespace sim
