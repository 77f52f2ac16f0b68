// The factory test's camera class on the simulated board's /dev/video0.
#include "v4l2device.h"

#include "boardroot.h"

#include <gtest/gtest.h>

namespace {
class Camera : public BoardRootSuite {};
} // namespace

TEST_F(Camera, PushBeforePullAndCloseWhenClosedFailQuietlyWhereTheySay)
{
    V4l2Device camera(640, 480);
    // Both streams are captured to tell the two failures apart: push_frame complains on standard
    // error, close_device answers -1 without a word.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    EXPECT_EQ(camera.push_frame(), -1);
    EXPECT_EQ(camera.close_device(), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "No buffer to push.\n");
}

TEST_F(Camera, FramesArriveAndTheBufferIsReturned)
{
    V4l2Device camera(640, 480);
    testing::internal::CaptureStdout();
    ASSERT_EQ(camera.open_device(), 0);
    ASSERT_EQ(camera.start_capture(), 0);
    for (int i = 0; i < 12; ++i) { // more frames than buffers: each goes back
        void* start = nullptr;
        // phy starts at 1 and untouched at 7 so that a write can be told from none: pull_frame has
        // to set the first to 0 and leave the second alone.
        unsigned long phy = 1;
        int untouched = 7;
        int length = 0;
        ASSERT_EQ(camera.pull_frame(&start, &phy, &untouched, &length, true), 0) << i;
        EXPECT_NE(start, nullptr);
        EXPECT_EQ(phy, 0UL);
        EXPECT_EQ(untouched, 7);
        // At one and a half bytes a pixel, 640 by 480 takes 460800 bytes; a longer buffer is
        // accepted, a shorter one is not.
        EXPECT_GE(length, 640 * 480 * 3 / 2);
        ASSERT_EQ(camera.push_frame(), 0);
    }
    EXPECT_EQ(camera.stop_capture(), 0);
    EXPECT_EQ(camera.close_device(), 0);
    // stop_capture prints nothing, so the closing message follows "Capture started." directly.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Device opened successfully: /dev/video0\nDevice initialized successfully.\n"
              "Capture started.\nDevice closed successfully.\n");
}
