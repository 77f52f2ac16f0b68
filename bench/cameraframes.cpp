#include "cameraframes.h"

#include "core/cedarxutil.h"
#include "core/gdata.h"

#include <cstdio>
#include <cstring>

namespace bench {
namespace {
constexpr unsigned char kNeutralChroma = 128;
} // namespace

Frames captureCameraFrames(GData& d, int count)
{
    g_pData = &d;
    d.InitData();
    d.InitCommonAndConfig();
    if (d.V4l2DeviceOpen() == 0) {
        std::fprintf(stderr, "camera did not open\n");
        return {};
    }
    const int width = d.m_nCaptureWidth;
    const int height = d.m_nCaptureHeight;
    const size_t luma = static_cast<size_t>(width) * height;
    Frames frames;
    while (static_cast<int>(frames.size()) < count) {
        if (d.V4l2DevicePullFrame() != 1) {
            std::fprintf(stderr, "no camera frame\n");
            return {};
        }
        auto picture = std::make_unique<simtest::IonPicture>(width, height);
        if (picture->vir == nullptr) {
            std::fprintf(stderr, "no board memory for a frame\n");
            return {};
        }
        std::memcpy(picture->vir, d.m_pFrameVir, luma);
        // The recording is grey: the product sets the chroma so before it
        // encodes, and a floor is given the same picture.
        std::memset(picture->vir + luma, kNeutralChroma, luma / 2);
        frames.push_back(std::move(picture));
        d.V4l2DevicePushFrame();
    }
    // The camera stops so that its frames do not compete with the
    // measurement; its encoder wrapper stays.
    cedarxutil* encoder = d.m_pCedarxUtil;
    d.m_pCedarxUtil = nullptr;
    d.V4l2DeviceClose();
    d.m_pCedarxUtil = encoder;
    return frames;
}

} // namespace bench
