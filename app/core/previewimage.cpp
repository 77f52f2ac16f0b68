#include "core/previewimage.h"

#include <cstring>

namespace {

// One preview row: every step-th pixel of a frame row. The usual step of 2
// is a constant here, so that the compiler can do it many pixels at a time.
void sampleRow(const unsigned char* __restrict in, unsigned char* __restrict out, unsigned int w,
               unsigned int step)
{
    constexpr unsigned int kUsualStep = 2;
    if (step == kUsualStep) {
        for (unsigned int j = 0; j < w; ++j) {
            out[j] = in[static_cast<size_t>(j) * kUsualStep];
        }
    } else {
        for (unsigned int j = 0; j < w; ++j) {
            out[j] = in[static_cast<size_t>(j) * step];
        }
    }
}

} // namespace

PreviewMeasures renderPreview(const unsigned char* src, unsigned char* dst, unsigned int W,
                              unsigned int H, unsigned int w, unsigned int h)
{
    // The luminance is copied a few rows at a time, each preview row sampled
    // from the frame rows just read, while they are still in the cache: the
    // frame is read from memory once.
    unsigned char* const copy = dst + static_cast<size_t>(W) * H;
    unsigned int rowsCopied = 0;
    const auto copyRowsUpTo = [&](unsigned int rows) {
        rows = rows < H ? rows : H;
        if (rows > rowsCopied) {
            const size_t from = static_cast<size_t>(rowsCopied) * W;
            std::memcpy(copy + from, src + from, static_cast<size_t>(rows - rowsCopied) * W);
            rowsCopied = rows;
        }
    };

    // Row by row: each preview row is sampled and, while it is at hand,
    // measured. Every pixel from the second row's second on counts, against
    // the pixel one row up and one column left with the image walked as one
    // row of bytes (so a row's first pixel meets the last of two rows up).
    const unsigned int step = w == 0 ? 0 : W / w;
    uint32_t brightnessSum = 0;
    uint32_t sharpnessSum = 0;
    for (unsigned int i = 0; i < h; ++i) {
        const unsigned int row = i * step;
        copyRowsUpTo(row + 1);
        unsigned char* out = dst + static_cast<size_t>(i) * w;
        sampleRow(src + static_cast<size_t>(row) * W, out, w, step);
        if (i == 0) {
            continue;
        }
        const unsigned char* upLeft = out - w - 1;
        for (unsigned int j = i == 1 ? 1 : 0; j < w; ++j) {
            // The square of the difference, as the device's unsigned
            // arithmetic gives it; the sums wrap alike.
            const int diff = static_cast<int>(upLeft[j]) - static_cast<int>(out[j]);
            brightnessSum += out[j];
            sharpnessSum += static_cast<uint32_t>(diff * diff);
        }
    }
    copyRowsUpTo(H);

    const uint64_t total = static_cast<uint64_t>(w) * h;
    if (total <= static_cast<uint64_t>(w) + 1) {
        return {0, 0};
    }
    const auto count = static_cast<uint32_t>(total - w - 1);
    return {brightnessSum / count, sharpnessSum / count};
}
