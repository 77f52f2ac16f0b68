// A recording the main window starts while the video thread's own start-up
// pass still runs is recorded whole and reported.
#include "mediaprobe.h"
#include "testroot.h"
#include "threadrig.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

constexpr int kPassMs = 15000;

QString aviPath()
{
    return QString::fromStdString(testroot::host("/tmp/pupil_video.avi"));
}

TEST(StartupRace, RecordingStartedDuringTheStartupPassIsRecordedWhole)
{
    ThreadRig rig(1);
    rig.startThreads();
    ASSERT_TRUE(ThreadRig::waitFor([&] { return rig.data->m_nRecordStartTime != 0; }, kPassMs));
    ThreadRig::waitFor([] { return false; }, 300); // the start-up pass is writing

    // The operator opens the camera page and records at once.
    rig.data->m_nCaptureState = static_cast<int>(CaptureState::Aiming);
    ASSERT_TRUE(rig.startRecording());
    ASSERT_TRUE(ThreadRig::waitFor([&] { return rig.counter.video == 1; }, 2 * kPassMs));
    EXPECT_EQ(rig.state(), CaptureState::Finished);
    EXPECT_EQ(rig.data->m_nRecordingFaults, 0);
    EXPECT_EQ(mediaprobe::countedFrames(aviPath()), 18);
    EXPECT_EQ(mediaprobe::firstFrame(aviPath()), "1,I");
    EXPECT_EQ(mediaprobe::decodeErrors(aviPath()), QByteArray());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
