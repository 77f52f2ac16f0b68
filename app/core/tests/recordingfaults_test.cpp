// The capture threads when the board lets them down at start: no camera,
// no recording file. Later recordings must still work, and nothing spins.
#include "mediaprobe.h"
#include "testroot.h"
#include "threadrig.h"

#include <QCoreApplication>
#include <QMutexLocker>

#include <gtest/gtest.h>

#include <sys/resource.h>

namespace {

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

TEST(RecordingFaults, NoCameraAndNoFileAtStartThenRecordingsWork)
{
    testroot::writeFile("/sim/faults", "camera-open\navi-open\n");
    ThreadRig rig(1);
    rig.startThreads();

    // Without a file no start-up pass runs: the state stays Idle.
    ThreadRig::waitFor([] { return false; }, 1000);
    EXPECT_EQ(rig.state(), CaptureState::Idle);
    EXPECT_FALSE(rig.data->m_bCameraOpened);
    {
        // The video thread may be closing the device right now.
        const QMutexLocker guard(&rig.data->m_cameraLock);
        EXPECT_EQ(rig.data->m_pV4l2Device, nullptr);
    }

    // The file can be made again; a recording without a camera runs its
    // window out with no frames and without spinning the processor.
    testroot::writeFile("/sim/faults", "camera-open\n");
    const double cpuBefore = cpuSeconds();
    ASSERT_TRUE(rig.startRecording());
    ASSERT_TRUE(ThreadRig::waitFor([&] { return rig.counter.video == 1; }, ThreadRig::kPassMs));
    const double cpuUsed = cpuSeconds() - cpuBefore;
    EXPECT_LT(cpuUsed, 1.0) << "a pass of over 5 s took " << cpuUsed << " s of processor";
    EXPECT_EQ(rig.state(), CaptureState::Finished);
    EXPECT_EQ(mediaprobe::countedPackets(ThreadRig::aviPath()), 0);

    // The camera comes back and the camera button opens it: recording works.
    testroot::writeFile("/sim/faults", "");
    ASSERT_EQ(rig.data->V4l2DeviceOpen(), 1);
    rig.data->m_nCaptureState = static_cast<int>(CaptureState::Idle);
    ASSERT_TRUE(rig.startRecording());
    ASSERT_TRUE(ThreadRig::waitFor([&] { return rig.counter.video == 2; }, ThreadRig::kPassMs));
    EXPECT_EQ(mediaprobe::recordingFaults(ThreadRig::aviPath(), 18), "");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
