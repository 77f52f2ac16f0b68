// A recording the main window starts before the video thread has begun its
// start-up pass is the window's own: recorded whole and reported. (A process
// of its own: the camera is opened once per process.)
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

TEST(StartupRace, RecordingStartedBeforeTheStartupPassIsReported)
{
    ThreadRig rig(1);
    rig.data->m_nCaptureState = static_cast<int>(CaptureState::Aiming);
    ASSERT_TRUE(rig.startRecording());
    rig.startThreads();
    ASSERT_TRUE(ThreadRig::waitFor([&] { return rig.counter.video == 1; }, 2 * kPassMs));
    EXPECT_EQ(rig.state(), CaptureState::Finished);
    EXPECT_EQ(mediaprobe::countedFrames(aviPath()), 18);
    EXPECT_EQ(mediaprobe::firstFrame(aviPath()), "1,I");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
