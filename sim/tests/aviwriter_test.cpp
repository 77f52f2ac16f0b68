// The AVI writer, fed by the simulated encoder as the recording is, and
// judged by ffprobe and ffmpeg.
#include "platform/aviwriter.h"

#include "boardfixture.h"
#include "kitsession.h"
#include "scene.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <sstream>

namespace {

using simtest::Faults;

// GoogleTest takes ownership of the environment and runs its SetUp before the first test, so the
// board's root exists by the time a test opens a path.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new simtest::BoardEnvironment);

// The scene number is the loop index, so the same count gives the same scenes. ADD_FAILURE does
// not stop the caller, which gets a short or empty vector back; callers must assert the size
// before they index into it.
std::vector<simtest::EncodedFrame> recordingFrames(int count)
{
    simtest::IonPicture pic(1920, 1080);
    simtest::EncoderRun run(1920, 1080, 1920, 1080, simtest::recordingParams());
    std::vector<simtest::EncodedFrame> frames;
    if (pic.vir == nullptr || !run.ok) {
        ADD_FAILURE() << "no encoder";
        return frames;
    }
    for (int i = 0; i < count; ++i) {
        sim::drawScene(pic.vir, 1920, 1080, static_cast<uint32_t>(i), sim::SceneLight{8, true});
        simtest::EncodedFrame f;
        // One picture buffer serves the whole run: it is redrawn through its process address, then
        // encoded before the next pass overwrites it.
        if (!run.encode(pic.vir, pic.phys(), &f)) {
            ADD_FAILURE() << "frame " << i;
            break;
        }
        frames.push_back(std::move(f));
    }
    return frames;
}

int writeFrame(AviOutput* avi, const simtest::EncodedFrame& f)
{
    return AVI_write_frame(avi, reinterpret_cast<const char*>(f.bytes.data()),
                           static_cast<long>(f.bytes.size()), f.keyFrame ? 1 : 0);
}

TEST(AviWriter, ARecordingIsH264At15FramesASecondWithItsKeyFrameIndexed)
{
    const auto frames = recordingFrames(18);
    ASSERT_EQ(frames.size(), 18u);
    AviOutput* avi = AVI_open_output_file("/tmp/pupil_video.avi");
    ASSERT_NE(avi, nullptr);
    AVI_set_video(avi, 1920, 1080, 15.0, "H264");
    for (const auto& f : frames) {
        ASSERT_EQ(writeFrame(avi, f), 0);
        // This is the plain libc call and not plat::fdatasync, so AVI_fileno has to hand out a
        // real host descriptor.
        EXPECT_EQ(::fdatasync(AVI_fileno(avi)), 0);
    }
    EXPECT_EQ(AVI_video_frames(avi), 18);
    ASSERT_EQ(AVI_close(avi), 0);

    // The writer was given a board path, but the probes need the host's path, hence the root in
    // front.
    const std::string path = simtest::BoardEnvironment::root() + "/tmp/pupil_video.avi";
    const std::string probe = simtest::probeStream(path);
    EXPECT_NE(probe.find("codec_name=h264"), std::string::npos) << probe;
    EXPECT_NE(probe.find("width=1920\nheight=1080"), std::string::npos) << probe;
    EXPECT_NE(probe.find("r_frame_rate=15/1"), std::string::npos) << probe;
    EXPECT_NE(probe.find("nb_read_packets=18"), std::string::npos) << probe;
    // The index marks the one key frame, the first.
    std::istringstream flags(simtest::probePacketFlags(path));
    std::string line;
    int packets = 0;
    int keys = 0;
    while (std::getline(flags, line)) {
        // The packet counter is raised after this check, so it still holds the index of the
        // current line: 0 for the first packet. A second key frame would fail here and in the
        // final count.
        if (!line.empty() && line[0] == 'K') {
            ++keys;
            EXPECT_EQ(packets, 0);
        }
        ++packets;
    }
    EXPECT_EQ(packets, 18);
    EXPECT_EQ(keys, 1);
    EXPECT_TRUE(simtest::decodesCleanly(path));
}

TEST(AviWriter, AnOddSizedFrameIsPaddedAndAnEmptyFileStillCloses)
{
    AviOutput* avi = AVI_open_output_file("/tmp/odd.avi");
    ASSERT_NE(avi, nullptr);
    AVI_set_video(avi, 1920, 1080, 15.0, "H264");
    const auto frames = recordingFrames(3);
    ASSERT_EQ(frames.size(), 3u);
    simtest::EncodedFrame odd = frames[0];
    // AVI chunks start on even offsets, so an odd payload needs a pad byte that its size does not
    // count. A frame of 4000 bytes becomes 4001 here, while an odd one is used as it is. The two
    // frames written after it show that a reader still finds the next chunks.
    if (odd.bytes.size() % 2 == 0) {
        odd.bytes.push_back(0); // trailing zero bytes are allowed after a NAL unit
    }
    ASSERT_EQ(writeFrame(avi, odd), 0);
    ASSERT_EQ(writeFrame(avi, frames[1]), 0);
    ASSERT_EQ(writeFrame(avi, frames[2]), 0);
    ASSERT_EQ(AVI_close(avi), 0);
    const std::string path = simtest::BoardEnvironment::root() + "/tmp/odd.avi";
    EXPECT_NE(simtest::probeStream(path).find("nb_read_packets=3"), std::string::npos);
    EXPECT_TRUE(simtest::decodesCleanly(path));

    // No frame is written between open and close, so the file has to be finished with nothing to
    // index.
    AviOutput* empty = AVI_open_output_file("/tmp/empty.avi");
    ASSERT_NE(empty, nullptr);
    AVI_set_video(empty, 1920, 1080, 15.0, "H264");
    EXPECT_EQ(AVI_close(empty), 0);
}

TEST(AviWriter, FailedWritesAreReportedToTheEnd)
{
    {
        // The braces end the fault before the same path is opened again below, where it must
        // succeed.
        const Faults f({"avi-open"});
        EXPECT_EQ(AVI_open_output_file("/tmp/failing.avi"), nullptr);
    }
    const auto frames = recordingFrames(2);
    ASSERT_EQ(frames.size(), 2u);
    AviOutput* avi = AVI_open_output_file("/tmp/failing.avi");
    ASSERT_NE(avi, nullptr);
    AVI_set_video(avi, 1920, 1080, 15.0, "H264");
    ASSERT_EQ(writeFrame(avi, frames[0]), 0);
    {
        const Faults f({"avi-write"});
        EXPECT_EQ(writeFrame(avi, frames[1]), -1);
    }
    // The file is torn from here on: later frames and the close fail too.
    EXPECT_EQ(writeFrame(avi, frames[1]), -1);
    // The fault is already lifted, so this -1 has to come from what the writer remembers of the
    // torn write.
    EXPECT_EQ(AVI_close(avi), -1);

    AviOutput* unsynced = AVI_open_output_file("/tmp/unsynced.avi");
    ASSERT_NE(unsynced, nullptr);
    AVI_set_video(unsynced, 1920, 1080, 15.0, "H264");
    ASSERT_EQ(writeFrame(unsynced, frames[0]), 0);
    // Set after the frame went through, so the failure arises in the close itself, which has to
    // report a failed sync. A fresh writer is used because the first one already fails for another
    // reason.
    const Faults f({"avi-sync"});
    EXPECT_EQ(AVI_close(unsynced), -1);
    EXPECT_EQ(AVI_write_frame(nullptr, "x", 1, 0), -1);
    EXPECT_EQ(AVI_close(nullptr), -1);
}

} // namespace
