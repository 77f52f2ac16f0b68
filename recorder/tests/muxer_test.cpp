/*
 * Feeds the MP4 muxer with real H.264 frames and generated sound, then lets ffprobe and ffmpeg
 * judge the files. The fixture encodes a short clip once per test and cuts it into single frames,
 * which the tests push in the order an encoder would. Pushing only queues data, so a test stops
 * the muxer and waits for its thread before it looks at the file. Encoded frames and sound go in
 * as heap blocks that the muxer takes over, while parameter sets stay with the caller.
 */
#include "H264Nal.h"
#include "MuxerMP4.h"
#include "SyslogCapture.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

using pexa::muxer_data;
using pexa::MuxerMP4;
using namespace pexatest;

// Three groups of 15 frames, 1.5 s at 30 frames a second, with key frames at 0, 15 and 30.
constexpr int kFrames = 45;
constexpr int kGop = 15;
constexpr int kRate = 44100;
constexpr int kPcmPerFrame = kRate / 30; // sound frames in one video frame, exactly

// Frames of a real H.264 stream (ffmpeg's x264, key frame every kGop),
// each in Annex B form as an encoder hands it out.
class MuxerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string stream = dir.file("in.h264");
        // Without B-frames the coded order is the display order, so a frame's index is its place
        // in the file. The access unit delimiters give the places to cut.
        const CommandResult r = run({"ffmpeg",       "-nostdin",
                                     "-v",           "error",
                                     "-f",           "lavfi",
                                     "-i",           "testsrc=size=320x240:rate=30",
                                     "-frames:v",    std::to_string(kFrames),
                                     "-c:v",         "libx264",
                                     "-preset",      "ultrafast",
                                     "-g",           std::to_string(kGop),
                                     "-bf",          "0",
                                     "-x264-params", "aud=1:keyint_min=" + std::to_string(kGop),
                                     "-f",           "h264",
                                     stream});
        ASSERT_EQ(r.status, 0) << r.err;
        std::ifstream in(stream, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
        // One frame begins at every access unit delimiter.
        std::vector<size_t> starts;
        bool haveSps = false;
        bool havePps = false;
        for (const auto& u : pexa::h264::splitAnnexB(bytes.data(), bytes.size())) {
            // Picks the flag for the unit's type, so that only the first SPS and the first PPS are
            // collected; those repeated at later key frames are skipped.
            bool* seen = u.type() == pexa::h264::kNalSps   ? &haveSps
                         : u.type() == pexa::h264::kNalPps ? &havePps
                                                           : nullptr;
            if (u.type() == pexa::h264::kNalAud) {
                // u.data points behind the start code, so stepping back 4 bytes makes the frame
                // include it.
                starts.push_back(static_cast<size_t>(u.data - bytes.data()) - 4);
            }
            if (seen && !*seen) {
                *seen = true;
                spsPps.insert(spsPps.end(), {0, 0, 0, 1});
                spsPps.insert(spsPps.end(), u.data, u.data + u.size);
            }
        }
        // The end of the stream closes the last frame, since each frame runs from one start to the
        // next.
        starts.push_back(bytes.size());
        for (size_t i = 0; i + 1 < starts.size(); ++i) {
            frames.emplace_back(bytes.begin() + static_cast<long>(starts[i]),
                                bytes.begin() + static_cast<long>(starts[i + 1]));
        }
        ASSERT_EQ(frames.size(), static_cast<size_t>(kFrames));
        clearLoggedLines();
    }

    // Copies the bytes into a malloc block, because the muxer frees what it is given, even when it
    // refuses the push. The fixture's frames stay intact and can be pushed again.
    static muxer_data heap(const std::vector<uint8_t>& data, int32_t type)
    {
        void* block = std::malloc(data.size());
        std::memcpy(block, data.data(), data.size());
        return muxer_data{block, static_cast<int32_t>(data.size()), type, 0};
    }

    // Stereo 16-bit sound, a 440 Hz sine with the same value in both channels. A frame takes 4
    // bytes, so the second channel of frame 3 starts at byte 14.
    static muxer_data pcm(int frames)
    {
        std::vector<uint8_t> data(static_cast<size_t>(frames) * 4, 0);
        for (int i = 0; i < frames; ++i) {
            const auto v = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440.0 * i / kRate));
            for (size_t ch = 0; ch < 2; ++ch) {
                const size_t at = 4 * static_cast<size_t>(i) + 2 * ch;
                data[at] = static_cast<uint8_t>(v & 0xFF);
                data[at + 1] = static_cast<uint8_t>(v >> 8 & 0xFF);
            }
        }
        return heap(data, pexa::kMuxerPcm);
    }

    // A running muxer on a new file with a 320x240 video track and a sound track.
    static void openWithSound(MuxerMP4& muxer, const std::string& file)
    {
        // A failed assertion leaves only this helper, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(muxer.createMP4File(file.c_str()), 0);
        muxer.setVideoParam(320, 240, 30);
        ASSERT_EQ(muxer.createVideoTrack(), 0);
        muxer.setAudioParam(kRate);
        ASSERT_EQ(muxer.createAudioTrack(), 0);
        ASSERT_EQ(muxer.start(), 0);
    }

    void finish(MuxerMP4& muxer)
    {
        // The muxer writes out what is still queued before its state turns false, so tests may
        // call this right after the last push.
        muxer.stop();
        ASSERT_TRUE(waitFor([&] { return !muxer.getMuxerState(); }));
    }

    TempDir dir;
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> spsPps; // Annex B: SPS then PPS
    std::vector<std::vector<uint8_t>> frames;
};

TEST_F(MuxerTest, EveryQueuedFrameIsOneSampleAndOnlyIdrFramesAreSync)
{
    const std::string file = dir.file("out.mp4");
    MuxerMP4 muxer;
    ASSERT_NO_FATAL_FAILURE(openWithSound(muxer, file));
    EXPECT_TRUE(muxer.getMuxerState());

    // This memory belongs to a vector and not to malloc, so unlike the frames it must be copied by
    // the muxer and never freed.
    muxer.push(muxer_data{spsPps.data(), static_cast<int32_t>(spsPps.size()),
                          pexa::kMuxerParameterSets, 0});
    spsPps.assign(spsPps.size(), 0xEE); // the muxer took its own copy
    for (const auto& f : frames) {
        muxer.push(heap(f, pexa::kMuxerVideo));
        muxer.push(pcm(kPcmPerFrame)); // one frame's worth of sound
    }
    finish(muxer); // stopped with everything still queued

    EXPECT_EQ(videoPacketFlags(file).size(), static_cast<size_t>(kFrames));
    const auto flags = videoPacketFlags(file);
    for (size_t i = 0; i < flags.size(); ++i) {
        // Must hold both ways: packets 0, 15 and 30 are key frames and no other packet is marked
        // as one.
        EXPECT_EQ(flags[i][0] == 'K', i % kGop == 0) << "packet " << i << " " << flags[i];
    }

    auto video = streamOf(file, "video");
    EXPECT_EQ(video["codec_name"], "h264");
    EXPECT_EQ(video["width"], "320");
    EXPECT_NEAR(std::stod(video["duration"]), 1.5, 0.001);
    auto audio = streamOf(file, "audio");
    EXPECT_EQ(audio["codec_name"], "pcm_alaw");
    EXPECT_EQ(audio["channels"], "2");
    EXPECT_EQ(audio["sample_rate"], "44100");
    // 45 times 1470 frames are 66150, or 1.5 s, the same length as the picture.
    EXPECT_NEAR(std::stod(audio["duration"]), kFrames * kPcmPerFrame / double(kRate), 0.001);
    std::string errors;
    EXPECT_TRUE(decodesCleanly(file, &errors)) << errors;
}

TEST_F(MuxerTest, FileBeginsWithKeyFrameEvenWhenTheStreamDoesNot)
{
    const std::string file = dir.file("mid.mp4");
    MuxerMP4 muxer;
    ASSERT_NO_FATAL_FAILURE(openWithSound(muxer, file));
    // No parameter-set record: the key frame's own SPS/PPS serve. The stream
    // joins mid-way, as after a new file was opened.
    for (int i = 5; i < kFrames; ++i) {
        // Sound goes in ahead of its picture, so the piece that belongs to the first key frame
        // arrives while the muxer is still waiting for that frame.
        muxer.push(pcm(kPcmPerFrame));
        muxer.push(heap(frames[static_cast<size_t>(i)], pexa::kMuxerVideo));
    }
    finish(muxer);

    const auto flags = videoPacketFlags(file);
    // Of the 40 frames pushed, 5 to 14 come before a key frame and are dropped, which leaves the
    // 30 from frame 15 on.
    ASSERT_EQ(flags.size(), static_cast<size_t>(kFrames - kGop));
    EXPECT_EQ(flags[0][0], 'K');
    // Sound starts with the first key frame.
    auto audio = streamOf(file, "audio");
    // One piece fewer than there are pictures, because the sound of frame 15 came before its key
    // frame: 29 times 1470 frames, about 0.967 s.
    EXPECT_NEAR(std::stod(audio["duration"]), (kFrames - kGop - 1) * kPcmPerFrame / double(kRate),
                0.001);
    std::string errors;
    EXPECT_TRUE(decodesCleanly(file, &errors)) << errors;
}

// A host may carry on after the failure, so start, pushes of all three kinds and stop must still
// run through, with the thread ending as usual.
TEST_F(MuxerTest, FileThatCannotBeCreatedWritesNothingAndEndsCleanly)
{
    MuxerMP4 muxer;
    EXPECT_EQ(muxer.createMP4File(dir.file("missing/dir/out.mp4").c_str()), -1);
    EXPECT_TRUE(logged("mp4 file create fialed.\n"));
    EXPECT_EQ(muxer.createVideoTrack(), -1);
    EXPECT_EQ(muxer.createAudioTrack(), -1);
    muxer.start();
    muxer.push(muxer_data{spsPps.data(), static_cast<int32_t>(spsPps.size()),
                          pexa::kMuxerParameterSets, 0});
    muxer.push(heap(frames[0], pexa::kMuxerVideo));
    muxer.push(pcm(1024));
    finish(muxer);
}

TEST_F(MuxerTest, SecondTrackAndLatePushAreRefused)
{
    const std::string file = dir.file("late.mp4");
    MuxerMP4 muxer;
    ASSERT_EQ(muxer.createMP4File(file.c_str()), 0);
    ASSERT_EQ(muxer.createVideoTrack(), 0);
    EXPECT_EQ(muxer.createVideoTrack(), -1);
    EXPECT_TRUE(logged("video track is already exist.\n"));
    muxer.start();
    // Frame 0 brings its own SPS and PPS, so it can be written without a parameter-set record.
    muxer.push(heap(frames[0], pexa::kMuxerVideo));
    finish(muxer);
    muxer.push(heap(frames[1], pexa::kMuxerVideo)); // refused and freed
    muxer.push(pcm(1024));
    // Still the one frame from before the stop.
    EXPECT_EQ(videoPacketFlags(file).size(), 1u);

    // The same muxer makes a new file, as a loop does.
    const std::string next = dir.file("next.mp4");
    // The new file must start afresh, with its own track and its own first key frame; a leftover
    // from the first file would change the count or break the decoding below.
    ASSERT_EQ(muxer.createMP4File(next.c_str()), 0);
    ASSERT_EQ(muxer.createVideoTrack(), 0);
    muxer.start();
    for (int i = 0; i < kGop; ++i) {
        muxer.push(heap(frames[static_cast<size_t>(i)], pexa::kMuxerVideo));
    }
    finish(muxer);
    EXPECT_EQ(videoPacketFlags(next).size(), static_cast<size_t>(kGop));
    std::string errors;
    EXPECT_TRUE(decodesCleanly(next, &errors)) << errors;
}

} // namespace
