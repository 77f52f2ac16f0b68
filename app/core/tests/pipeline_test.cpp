// Preview image and its measures; battery, USB power and the display
// switch.
#include "core/gdata.h"
#include "core/previewimage.h"

#include "testroot.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr unsigned W = 1920;
constexpr unsigned H = 1080;
constexpr unsigned w = 880;
constexpr unsigned h = 330;

TEST(Preview, UniformFrame)
{
    std::vector<unsigned char> frame(W * H * 3 / 2, 100);
    std::vector<unsigned char> dst(2 * W * H, 0);
    const PreviewMeasures m = renderPreview(frame.data(), dst.data(), W, H, w, h);
    EXPECT_EQ(m.brightness, 100u);
    EXPECT_EQ(m.sharpness, 0u);
    EXPECT_EQ(dst[0], 100);
    EXPECT_EQ(dst[w * h - 1], 100);
    EXPECT_EQ(dst[W * H], 100);         // copy of the luminance
    EXPECT_EQ(dst[2 * W * H - 1], 100); // to its last byte
}

TEST(Preview, SamplesEverySecondPixelOfTheTopLeft)
{
    std::vector<unsigned char> frame(W * H * 3 / 2, 0);
    for (unsigned y = 0; y < H; ++y) {
        for (unsigned x = 0; x < W; ++x) {
            frame[y * W + x] = static_cast<unsigned char>((x + 3 * y) & 0xFF);
        }
    }
    std::vector<unsigned char> dst(2 * W * H, 0);
    renderPreview(frame.data(), dst.data(), W, H, w, h);
    for (unsigned i : {0u, 1u, 200u, h - 1}) {
        for (unsigned j : {0u, 1u, 500u, w - 1}) {
            EXPECT_EQ(dst[i * w + j], frame[(2 * i) * W + 2 * j]) << i << "," << j;
        }
    }
}

TEST(Preview, VerticalEdgeCountsOnlyAcrossIt)
{
    // Left of preview column 440 the frame is 0, from it on 200.
    std::vector<unsigned char> frame(W * H * 3 / 2, 0);
    for (unsigned y = 0; y < H; ++y) {
        for (unsigned x = 880; x < W; ++x) {
            frame[y * W + x] = 200;
        }
    }
    std::vector<unsigned char> dst(2 * W * H, 0);
    const PreviewMeasures m = renderPreview(frame.data(), dst.data(), W, H, w, h);
    // Counted pixels: k from w + 1 to w*h - 1 (289,519). Bright ones: columns
    // 440..879 of every row but the first (329 x 440). Across the edge: column
    // 440 of rows 1..329, whose upper-left neighbour is dark, and column 0 of
    // rows 2..329, whose "upper-left" neighbour is the bright last pixel two
    // rows up (the image is walked as one row of bytes).
    const uint64_t count = static_cast<uint64_t>(w) * h - w - 1;
    ASSERT_EQ(count, 289519u);
    const uint64_t bright = 329u * 440u;
    EXPECT_EQ(m.brightness, static_cast<uint32_t>(bright * 200 / count));
    EXPECT_EQ(m.sharpness, static_cast<uint32_t>((329u + 328u) * 200u * 200u / count));
}

TEST(Preview, SharpnessSumWrapsAsTheDevicesUnsignedArithmetic)
{
    // Preview columns alternate 0 and 255, so every counted pixel differs
    // from its upper-left neighbour by 255 (a row's first pixel meets the
    // bright last one of two rows up): the 32-bit sum of squares wraps, and
    // the mean is taken of what is left.
    std::vector<unsigned char> frame(W * H * 3 / 2, 0);
    for (unsigned y = 0; y < H; ++y) {
        for (unsigned x = 0; x < W; ++x) {
            frame[y * W + x] = (x / 2) % 2 == 0 ? 0 : 255;
        }
    }
    std::vector<unsigned char> dst(2 * W * H, 0);
    const PreviewMeasures m = renderPreview(frame.data(), dst.data(), W, H, w, h);
    const uint64_t count = static_cast<uint64_t>(w) * h - w - 1;
    const uint64_t trueSum = count * 255u * 255u;
    ASSERT_GT(trueSum, uint64_t{1} << 32);
    const uint64_t bright = (count + 1) / 2; // odd columns from k = w + 1 on
    EXPECT_EQ(m.sharpness, static_cast<uint32_t>(static_cast<uint32_t>(trueSum) / count));
    EXPECT_EQ(m.brightness, static_cast<uint32_t>(bright * 255 / count));
    EXPECT_EQ(dst[0], 0);
    EXPECT_EQ(dst[1], 255);
    EXPECT_EQ(dst[w], 0);
}

TEST(Power, BatteryAndUsbFiles)
{
    GData d;
    const std::string capacity = "/sys/class/power_supply/battery/capacity";
    const std::string usb = "/sys/class/power_supply/usb/present";
    const struct {
        const char* text;
        int expected;
    } battery[] = {{"87\n", 97}, {"", 10}, {"full", 10}, {"5", 15}};
    for (const auto& c : battery) {
        testroot::writeFile(capacity, c.text);
        EXPECT_EQ(d.getBatteryPercent(), c.expected) << c.text;
    }
    testroot::removeFile(capacity);
    EXPECT_EQ(d.getBatteryPercent(), 10);

    testroot::removeFile(usb);
    EXPECT_EQ(d.getUSBPresentState(), 0);
    testroot::writeFile(usb, "0\n");
    EXPECT_EQ(d.getUSBPresentState(), 0);
    testroot::writeFile(usb, "1\n");
    EXPECT_EQ(d.getUSBPresentState(), 1);
}

} // namespace
