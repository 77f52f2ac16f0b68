// Recording passes through the real camera and video threads on the
// simulated board, judged by ffprobe and ffmpeg.
#include "mediaprobe.h"
#include "testroot.h"
#include "threadrig.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Makes recordings on one ThreadRig shared by the whole suite and judges the AVI file each pass
// leaves behind. The fixture builds the rig and starts its threads once, so state, counters and
// settings carry over from test to test. A test that changes shared data must put it back, and the
// capture state must return to Idle, because record() waits for Idle before it starts. From there
// a pass runs to Finished and raises counter.video, and the file is then ready to be probed.
ThreadRig* g_rig = nullptr;

class RecordingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        g_rig = new ThreadRig(1);
        // The wait that follows is not checked here; StartUpPassIsNotReported asserts the start
        // time itself, so a rig that never got going shows up there.
        g_rig->startThreads();
        // The start-up pass has begun once its start time is stamped.
        ThreadRig::waitFor([] { return g_rig->data->m_nRecordStartTime != 0; }, ThreadRig::kPassMs);
    }
    static void TearDownTestSuite()
    {
        delete g_rig;
        g_rig = nullptr;
    }
    ThreadRig& rig() { return *g_rig; }

    // Runs one recording as the main window does and waits for its end.
    void record()
    {
        ASSERT_TRUE(ThreadRig::waitFor([&] { return rig().state() == CaptureState::Idle; },
                                       ThreadRig::kPassMs));
        // Taken before the start, so the end of the pass shows as an increase whatever earlier
        // tests have counted.
        const int before = rig().counter.video;
        ASSERT_TRUE(rig().startRecording());
        ASSERT_TRUE(
            ThreadRig::waitFor([&] { return rig().counter.video > before; }, ThreadRig::kPassMs));
        EXPECT_EQ(rig().counter.video, before + 1);
        EXPECT_EQ(rig().state(), CaptureState::Finished);
        // Encoded frames left in the queue would belong to this recording but be waiting when the
        // next one starts.
        EXPECT_EQ(OSAL_GetElemNum(&rig().data->m_queueH264), 0);
        // The pass leaves Finished behind. Without this step the next wait for Idle would run into
        // its time limit.
        rig().data->m_nCaptureState = static_cast<int>(CaptureState::Idle);
    }
};

TEST_F(RecordingTest, StartUpPassIsNotReported)
{
    // The video thread opened camera and file and ran its own pass.
    ASSERT_NE(rig().data->m_nRecordStartTime, 0);
    ASSERT_TRUE(ThreadRig::waitFor([&] { return rig().state() == CaptureState::Idle; },
                                   ThreadRig::kPassMs));
    EXPECT_TRUE(rig().data->m_bCameraOpened);
    // Lets notifications still queued for this thread arrive, so that a count of zero means none
    // was sent. It also needs this test to run before any that records on the shared rig.
    QCoreApplication::processEvents();
    EXPECT_EQ(rig().counter.video, 0);
    EXPECT_EQ(mediaprobe::streamEntry(ThreadRig::aviPath(), "codec_name"), "h264");
}

TEST_F(RecordingTest, OneLedLoopGivesEighteenGreyH264Frames)
{
    record();
    EXPECT_EQ(mediaprobe::streamEntry(ThreadRig::aviPath(), "codec_name"), "h264");
    EXPECT_EQ(mediaprobe::streamEntry(ThreadRig::aviPath(), "width"), "1920");
    EXPECT_EQ(mediaprobe::streamEntry(ThreadRig::aviPath(), "height"), "1080");
    EXPECT_EQ(mediaprobe::streamEntry(ThreadRig::aviPath(), "r_frame_rate"), "15/1");
    EXPECT_EQ(mediaprobe::recordingFaults(ThreadRig::aviPath(), 18), "");

    const QByteArray picture = mediaprobe::firstPicture(ThreadRig::aviPath());
    const int luma = 1920 * 1080;
    // A 4:2:0 picture has a full luma plane and two quarter-size chroma planes: 2073600 * 3 / 2 =
    // 3110400 bytes. The loop starts at the first chroma byte and checks the remaining 1036800.
    ASSERT_EQ(picture.size(), luma * 3 / 2);
    int far = 0;
    for (int i = luma; i < picture.size(); ++i) {
        // Where char is signed, a neutral 128 would read as -128 and count as far from grey
        // without this cast.
        const int v = static_cast<unsigned char>(picture[i]);
        if (v < 126 || v > 130) {
            ++far;
        }
    }
    EXPECT_EQ(far, 0) << "chroma away from grey";

    // Written over the driver's text, never truncating it.
    EXPECT_EQ(testroot::readFile("/sys/module/vfe_v4l2/parameters/led_loop").substr(0, 1), "1");
    EXPECT_EQ(testroot::readFile("/sys/module/vfe_v4l2/parameters/led_val").substr(0, 1), "2");
}

TEST_F(RecordingTest, NoLedLoopClosesAnEmptyRecording)
{
    rig().data->m_nLedLoop = 0;
    record();
    // The rig outlives this test, and the later ones count on 18 frames from one loop.
    rig().data->m_nLedLoop = 1;
    EXPECT_EQ(mediaprobe::streamEntry(ThreadRig::aviPath(), "codec_name"), "h264");
    EXPECT_EQ(mediaprobe::countedPackets(ThreadRig::aviPath()), 0);
}

TEST_F(RecordingTest, StateSetByTheGuiDuringAPassIsOverwrittenSafely)
{
    ASSERT_TRUE(ThreadRig::waitFor([&] { return rig().state() == CaptureState::Idle; },
                                   ThreadRig::kPassMs));
    const int before = rig().counter.video;
    // Cleared so that the wait below sees the stamp of this pass and not the one left by the pass
    // before.
    rig().data->m_nRecordStartTime = 0;
    ASSERT_TRUE(rig().startRecording());
    ASSERT_TRUE(ThreadRig::waitFor([&] { return rig().data->m_nRecordStartTime != 0; },
                                   ThreadRig::kPassMs));
    // The condition is never true, so this is a plain pause of 500 ms.
    ThreadRig::waitFor([] { return false; }, 500); // some frames are written
    // The operator leaves the camera page and opens it again mid-pass.
    rig().data->m_nCaptureState = static_cast<int>(CaptureState::Idle);
    rig().data->m_nCaptureState = static_cast<int>(CaptureState::Aiming);
    ASSERT_TRUE(
        ThreadRig::waitFor([&] { return rig().counter.video > before; }, ThreadRig::kPassMs));
    // The pass writes Finished at its end, over the Aiming set in the middle of it.
    EXPECT_EQ(rig().state(), CaptureState::Finished);
    EXPECT_EQ(mediaprobe::decodeErrors(ThreadRig::aviPath()), QByteArray());
    EXPECT_GT(mediaprobe::countedFrames(ThreadRig::aviPath()), 0);
    EXPECT_EQ(rig().data->AVIFileClose(), -1); // closed once, by the pass
    rig().data->m_nCaptureState = static_cast<int>(CaptureState::Idle);
    record(); // and the next recording works
    EXPECT_EQ(mediaprobe::countedFrames(ThreadRig::aviPath()), 18);
}

TEST_F(RecordingTest, PreviewIsHeldWhileTheGuiShowsIt)
{
    ASSERT_TRUE(ThreadRig::waitFor([&] { return rig().state() == CaptureState::Idle; },
                                   ThreadRig::kPassMs));
    GData* d = rig().data;
    const int before = rig().counter.camera;
    d->m_nCaptureState = static_cast<int>(CaptureState::Aiming);
    d->m_bPreviewFree = true;
    ASSERT_TRUE(ThreadRig::waitFor([&] { return rig().counter.camera > before; }, 5000));
    // Announced: the buffer is the GUI's until it releases it.
    EXPECT_FALSE(d->m_bPreviewFree);
    // A deep copy of 880 * 330 = 290400 bytes. A mere view of the buffer would compare equal to
    // itself even after a new frame had been written into it.
    const QByteArray shown(reinterpret_cast<const char*>(d->m_pPreviewBuffer), 880 * 330);
    ThreadRig::waitFor([] { return false; }, 400); // a dozen camera frames
    EXPECT_EQ(std::memcmp(shown.constData(), d->m_pPreviewBuffer, 880 * 330), 0);
    EXPECT_EQ(rig().counter.camera, before + 1);
    EXPECT_GT(d->m_nBrightness, 0);
    // Released, the next preview follows.
    d->m_bPreviewFree = true;
    ASSERT_TRUE(ThreadRig::waitFor([&] { return rig().counter.camera > before + 1; }, 5000));
    d->m_bPreviewFree = false;
    d->m_nCaptureState = static_cast<int>(CaptureState::Idle);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
