#include "core/previewimage.h"

#include <cstring>

PreviewMeasures renderPreview(const unsigned char* src, unsigned char* dst, unsigned int W,
                              unsigned int H, unsigned int w, unsigned int h)
{
    const size_t plane = static_cast<size_t>(W) * H;
    unsigned char* copy = dst + plane;
    std::memcpy(copy, src, plane);

    const unsigned int step = w == 0 ? 0 : W / w;
    for (unsigned int i = 0; i < h; ++i) {
        for (unsigned int j = 0; j < w; ++j) {
            dst[static_cast<size_t>(i) * w + j] =
                copy[static_cast<size_t>(i) * step * W + static_cast<size_t>(j) * step];
        }
    }

    // Every pixel from the second row's second on, against the pixel one row
    // up and one column left.
    uint32_t count = 0;
    uint32_t brightnessSum = 0;
    uint32_t sharpnessSum = 0;
    const size_t total = static_cast<size_t>(w) * h;
    for (size_t k = static_cast<size_t>(w) + 1; k < total; ++k) {
        const uint32_t p = dst[k];
        const uint32_t q = dst[k - w - 1];
        const uint32_t diff = q - p; // unsigned, as the device computes it
        ++count;
        brightnessSum += p;
        sharpnessSum += diff * diff;
    }
    if (count == 0) {
        return {0, 0};
    }
    return {brightnessSum / count, sharpnessSum / count};
}
