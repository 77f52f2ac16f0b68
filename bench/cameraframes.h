#pragma once
// Frames of the simulated board's camera, taken once through the product's
// camera calls and kept in board memory (with their physical addresses) so
// that a benchmark can feed the same frames to the product and to its floor.

#include "kitsession.h"

#include <memory>
#include <vector>

class GData;

namespace bench {

using Frames = std::vector<std::unique_ptr<simtest::IonPicture>>;

// Sets up d as at start-up (buffers, settings), opens the camera, copies
// count frames with their chroma set to the recording's grey, and closes
// the camera again, keeping its encoder wrapper in d.m_pCedarxUtil. Empty
// on failure, with the reason on standard error.
Frames captureCameraFrames(GData& d, int count);

} // namespace bench
