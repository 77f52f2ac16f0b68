// The checks run in-process on the simulated board, for counts of zero.
#include "checks.h"
#include "config.h"

#include "boardroot.h"

#include <gtest/gtest.h>

namespace {
class Checks : public BoardRootSuite {};
} // namespace

TEST_F(Checks, NoReadingsAndNoFramesStillPass)
{
    // The settings object is shared by the whole process, so its fields are set directly, without
    // load. The size matters even for no frames, because camera_test still opens the device and
    // starts the stream.
    Config& cfg = Config::getInstance();
    cfg.default_count = 0;
    cfg.frame_count = 0;
    cfg.resolution_width = 640;
    cfg.resolution_height = 480;

    testing::internal::CaptureStdout();
    EXPECT_EQ(distance_test(), 0);
    // The leading newline is the one that ends the progress line, printed even when there was no
    // reading.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nDistance average: 0\n");

    testing::internal::CaptureStdout();
    EXPECT_EQ(tilt_test(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nTilt test completed.\n");

    testing::internal::CaptureStdout();
    EXPECT_EQ(camera_test(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Device opened successfully: /dev/video0\nDevice initialized successfully.\n"
              "Capture started.\n\nDevice closed successfully.\n");
}
