// A recording the main window starts while the video thread's own start-up
// pass still runs is recorded whole and reported.
#include "mediaprobe.h"
#include "testroot.h"
#include "threadrig.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

TEST(StartupRace, RecordingStartedDuringTheStartupPassIsRecordedWhole)
{
    ThreadRig rig(1);
    rig.startThreads();
    ASSERT_TRUE(
        ThreadRig::waitFor([&] { return rig.data->m_nRecordStartTime != 0; }, ThreadRig::kPassMs));
    ThreadRig::waitFor([] { return false; }, 300); // the start-up pass is writing

    // The operator opens the camera page and records at once.
    rig.data->m_nCaptureState = static_cast<int>(CaptureState::Aiming);
    ASSERT_TRUE(rig.startRecording());
    ASSERT_TRUE(ThreadRig::waitFor([&] { return rig.counter.video == 1; }, 2 * ThreadRig::kPassMs));
    EXPECT_EQ(rig.state(), CaptureState::Finished);
    EXPECT_EQ(rig.data->m_nRecordingFaults, 0);
    EXPECT_EQ(mediaprobe::recordingFaults(ThreadRig::aviPath(), 18), "");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
