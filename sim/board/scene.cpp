/*
 * Paints one camera frame, computed from the frame number and light alone, so the same input gives
 * the same picture. drawScene places the shapes in 1920x1080 coordinates and works out one grey
 * level per shape. It then goes through the luma plane row by row, where fillSpan scales each
 * ellipse to the real size and overwrites the pixels it covers.
 */
#include "scene.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sim {
namespace {

constexpr double kTwoPi = 6.28318530717958647692;
constexpr double kFramesPerSecond = 30;

// Shape and light of the scene, in pixels of a 1920x1080 picture.
struct Ellipse {
    double cx, cy, rx, ry;
};
// Even at full drift the face stays inside the picture: it reaches at most x = 960 + 60 + 620 =
// 1640 and y = 540 + 20 + 430 = 990.
constexpr double kFaceRx = 620, kFaceRy = 430;
constexpr double kEyeSpacing = 250; // from the middle to each eye
constexpr double kScleraRx = 105, kScleraRy = 55;
constexpr double kIrisR = 45;
constexpr double kPupilR = 18;
constexpr int kFaceLitBoost = 60; // infrared on the skin
constexpr int kFaceDarkBoost = 4;
constexpr int kScleraBoost = 25;
constexpr int kIrisDrop = 10;
constexpr int kPupilLit = 230; // retro-reflection of the retina
constexpr int kPupilDrop = 15;
// With periods of 4 and 3 seconds the whole movement repeats after 12 seconds, or 360 frames.
constexpr double kDriftX = 60, kDriftY = 20; // slow drift of the head
constexpr double kDriftPeriodXs = 4, kDriftPeriodYs = 3;

uint8_t level(double v)
{
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// Fills the part of row y inside the ellipse, scaled to the picture.
void fillSpan(uint8_t* row, int width, int y, const Ellipse& e, double sx, double sy, uint8_t value)
{
    // Distance of the row from the centre as a fraction of the vertical radius. At dy = 0.6 the
    // half width is 0.8 of rx; beyond 1 the square root would have no real value.
    const double dy = (y - e.cy * sy) / (e.ry * sy);
    if (dy <= -1 || dy >= 1) {
        return;
    }
    const double half = e.rx * sx * std::sqrt(1 - dy * dy);
    const int x0 = std::max(0, static_cast<int>(std::lround(e.cx * sx - half)));
    const int x1 = std::min(width, static_cast<int>(std::lround(e.cx * sx + half)));
    if (x1 > x0) {
        std::memset(row + x0, value, static_cast<size_t>(x1 - x0));
    }
}

} // namespace

void drawScene(uint8_t* nv21, int width, int height, uint32_t frame, const SceneLight& light)
{
    const double t = frame / kFramesPerSecond;
    const double sx = width / 1920.0;
    const double sy = height / 1080.0;
    const double cx = 960 + kDriftX * std::sin(kTwoPi * t / kDriftPeriodXs);
    const double cy = 540 + kDriftY * std::sin(kTwoPi * t / kDriftPeriodYs);

    const double room = light.ambient;
    const double face = room + (light.infrared ? kFaceLitBoost : kFaceDarkBoost);
    const uint8_t roomLevel = level(room);
    const uint8_t faceLevel = level(face);
    const uint8_t scleraLevel = level(face + kScleraBoost);
    const uint8_t irisLevel = level(face - kIrisDrop);
    // At ambient 8 with infrared, face, sclera, iris and pupil are 68, 93, 58 and 230. Without it
    // they are 12, 37, 2 and 0, the pupil's -3 being clamped by level.
    const uint8_t pupilLevel = level(light.infrared ? kPupilLit : face - kPupilDrop);

    const Ellipse faceShape{cx, cy, kFaceRx, kFaceRy};
    const double eyeY = cy - 60;
    const Ellipse eyes[2][3] = {
        {{cx - kEyeSpacing, eyeY, kScleraRx, kScleraRy},
         {cx - kEyeSpacing, eyeY, kIrisR, kIrisR},
         {cx - kEyeSpacing, eyeY, kPupilR, kPupilR}},
        {{cx + kEyeSpacing, eyeY, kScleraRx, kScleraRy},
         {cx + kEyeSpacing, eyeY, kIrisR, kIrisR},
         {cx + kEyeSpacing, eyeY, kPupilR, kPupilR}},
    };
    const uint8_t eyeLevels[3] = {scleraLevel, irisLevel, pupilLevel};

    for (int y = 0; y < height; ++y) {
        // Rows follow each other without padding, so the stride equals the width.
        uint8_t* row = nv21 + static_cast<size_t>(y) * static_cast<size_t>(width);
        std::memset(row, roomLevel, static_cast<size_t>(width));
        fillSpan(row, width, y, faceShape, sx, sy, faceLevel);
        for (const auto& eye : eyes) {
            // The order matters: each smaller part paints over the middle of the one before.
            for (int part = 0; part < 3; ++part) {
                fillSpan(row, width, y, eye[part], sx, sy, eyeLevels[part]);
            }
        }
    }
    // The buffer must hold width * height * 3 / 2 bytes; 128 in both chroma channels means no
    // colour.
    std::memset(nv21 + static_cast<size_t>(width) * static_cast<size_t>(height), 128,
                static_cast<size_t>(width) * static_cast<size_t>(height) / 2);
}

} // namespace sim
