#pragma once
// The camera page's preview: the frame's luminance, sampled every step-th
// pixel of every step-th row into a small 8-bit image, and two measures of
// that image. Pure computation.

#include <cstdint>

struct PreviewMeasures {
    uint32_t brightness; // mean luminance
    uint32_t sharpness;  // mean squared difference to the upper-left neighbour
};

// dst must hold 2 x W x H bytes: the preview (w x h) at its start, a copy of
// the frame's luminance (W x H) from byte W x H on. step = W / w.
PreviewMeasures renderPreview(const unsigned char* src, unsigned char* dst, unsigned int W,
                              unsigned int H, unsigned int w, unsigned int h);
