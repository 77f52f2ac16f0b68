// A recording the main window starts before the video thread has begun its
// start-up pass is the window's own: recorded whole and reported. (A process
// of its own: the camera is opened once per process.)
#include "mediaprobe.h"
#include "testroot.h"
#include "threadrig.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

TEST(StartupRace, RecordingStartedBeforeTheStartupPassIsReported)
{
    ThreadRig rig(1);
    rig.data->m_nCaptureState = static_cast<int>(CaptureState::Aiming);
    ASSERT_TRUE(rig.startRecording());
    rig.startThreads();
    ASSERT_TRUE(ThreadRig::waitFor([&] { return rig.counter.video == 1; }, 2 * ThreadRig::kPassMs));
    EXPECT_EQ(rig.state(), CaptureState::Finished);
    EXPECT_EQ(mediaprobe::recordingFaults(ThreadRig::aviPath(), 18), "");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
