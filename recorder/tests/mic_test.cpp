/*
 * Runs the microphone thread against ALSA configurations with a paced device, a failing device or
 * none, and compares what it says it captured with what ends up in the file. Each test opens a
 * sound-only muxer, starts the microphone, waits until its thread has ended, and closes the muxer
 * before it reads the file. That order matters: the microphone pushes into the muxer, and the file
 * is complete only when the muxer has finished.
 */
#include "MuxerMP4.h"
#include "RecorderMic.h"
#include "SyslogCapture.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace pexatest;

constexpr int kRate = 44100;
constexpr double kToneHz = 1000;

class MicTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        writeTone(dir.file("tone.raw"), kToneHz, kRate, 1.0);
        clearLoggedLines();
    }

    // A muxer with a sound track only, so that every buffer is written.
    void openMuxer(pexa::MuxerMP4& muxer, const std::string& file)
    {
        // A video track would make the muxer hold back sound until the first key frame, and the
        // captured count would no longer match the file.
        ASSERT_EQ(muxer.createMP4File(file.c_str()), 0);
        muxer.setAudioParam(kRate);
        ASSERT_EQ(muxer.createAudioTrack(), 0);
        muxer.start();
    }

    void closeMuxer(pexa::MuxerMP4& muxer)
    {
        // stop only asks for the end; the file may be read once the state has turned false.
        muxer.stop();
        ASSERT_TRUE(waitFor([&] { return !muxer.getMuxerState(); }));
    }

    // The microphone logs everything as information, its failures too.
    static void expectOnlyInformation()
    {
        // Lines of other sources, the muxer's among them, are passed over, as they may use other
        // levels.
        const std::string head = "<RecorderMic.cpp:";
        int lines = 0;
        for (const std::string& line : loggedLines()) {
            if (line.compare(0, head.size(), head) == 0) {
                ++lines;
                EXPECT_NE(line.find(":0>:"), std::string::npos) << line;
            }
        }
        // Without this the check would also pass when the microphone logged nothing.
        EXPECT_GT(lines, 0);
    }

    TempDir dir;
};

TEST_F(MicTest, MissingDeviceEndsTheRunAtOnce)
{
    writeAlsaConfig(dir.file("asound.conf"), "");
    useAlsaConfig(dir.file("asound.conf"));
    pexa::MuxerMP4 muxer;
    openMuxer(muxer, dir.file("none.mp4"));
    pexa::RecorderMic mic(&muxer);
    EXPECT_TRUE(mic.isReadyToClose());
    mic.start();
    ASSERT_TRUE(waitFor([&] { return mic.isReadyToClose(); }));
    EXPECT_EQ(mic.capturedFrames(), 0u);
    EXPECT_TRUE(logged("open PCM device failed\n"));
    EXPECT_TRUE(logged("capture 0 frames\n"));
    expectOnlyInformation();
    closeMuxer(muxer);
}

TEST_F(MicTest, CapturesStereoToneAtItsPitchAndEveryBufferReachesTheFile)
{
    writeAlsaConfig(dir.file("asound.conf"), dir.file("tone.raw"));
    useAlsaConfig(dir.file("asound.conf"));
    const std::string file = dir.file("tone.mp4");
    pexa::MuxerMP4 muxer;
    openMuxer(muxer, file);
    pexa::RecorderMic mic(&muxer);
    mic.start();
    EXPECT_FALSE(mic.isReadyToClose());                          // cleared before its thread runs
    std::this_thread::sleep_for(std::chrono::milliseconds(700)); // the length of the recording
    mic.stop();
    ASSERT_TRUE(waitFor([&] { return mic.isReadyToClose(); }));
    closeMuxer(muxer);

    const uint32_t frames = mic.capturedFrames();
    // The device keeps real time: about 0.7 s were captured, not more.
    EXPECT_GT(frames, 0.5 * kRate);
    // 0.7 s are 30870 frames. The limits, 22050 and 52920, leave room for a slow start and a late
    // stop, yet a device that did not keep the pace would exceed the upper one.
    EXPECT_LT(frames, 1.2 * kRate);
    EXPECT_TRUE(logged("capturing sound: 2 channels, 44100 hz, 16 bits\n"));

    auto audio = streamOf(file, "audio");
    EXPECT_EQ(audio["codec_name"], "pcm_alaw");
    EXPECT_EQ(audio["channels"], "2");
    EXPECT_EQ(audio["sample_rate"], "44100");
    // 1 ms is about 44 frames, so one lost buffer of 1024 would already show.
    EXPECT_NEAR(std::stod(audio["duration"]), frames / double(kRate), 0.001);
    EXPECT_NEAR(measureFrequency(decodeAudio(file, kRate), kRate), kToneHz, kToneHz * 0.01);
}

TEST_F(MicTest, FailedReadEndsTheCaptureAndWritesNoSound)
{
    // A quarter of a second, 11025 frames, after which the device fails its reads.
    const long goodFrames = kRate / 4;
    writeAlsaConfig(dir.file("asound.conf"), dir.file("tone.raw"), goodFrames);
    useAlsaConfig(dir.file("asound.conf"));
    const std::string file = dir.file("fail.mp4");
    pexa::MuxerMP4 muxer;
    openMuxer(muxer, file);
    pexa::RecorderMic mic(&muxer);
    mic.start();
    // Without a stop: the failing device ends the run by itself.
    ASSERT_TRUE(waitFor([&] { return mic.isReadyToClose(); }));
    closeMuxer(muxer);
    // The device checks its limit before a transfer, so the last good read may overshoot by up to
    // one buffer.
    EXPECT_LE(mic.capturedFrames(), static_cast<uint32_t>(goodFrames + 1024));
    EXPECT_GT(mic.capturedFrames(), 0u);
    EXPECT_TRUE(logged("audio read failed"));
    expectOnlyInformation();
    // What was captured before the failure stays in the file, and the failed read adds nothing to
    // it.
    EXPECT_NEAR(std::stod(streamOf(file, "audio")["duration"]),
                mic.capturedFrames() / double(kRate), 0.001);
}

} // namespace
