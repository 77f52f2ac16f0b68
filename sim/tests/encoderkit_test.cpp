// The encoder kit of the simulated board, driven as the product drives it
// and judged by ffprobe and ffmpeg.
#include "bitstreamring.h"
#include "boardfixture.h"
#include "kitsession.h"
#include "scene.h"

#include <gtest/gtest.h>

#include <fstream>
#include <numeric>

namespace {

using simtest::EncodedFrame;
using simtest::EncoderRun;
using simtest::Faults;
using simtest::IonPicture;

// Initialising this variable makes the call before main starts the tests, which is when GoogleTest
// needs environments registered. GoogleTest takes ownership of the object, so nothing here deletes
// it.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new simtest::BoardEnvironment);

std::string streamPath(const std::string& name)
{
    return simtest::BoardEnvironment::root() + "/" + name;
}

// Encodes `frames` moving pictures; the stream as the product builds it.
std::vector<EncodedFrame> encodeScene(EncoderRun& run, IonPicture& pic, int w, int h, int frames)
{
    std::vector<EncodedFrame> out;
    for (int i = 0; i < frames; ++i) {
        // The one picture buffer is redrawn for every frame. That works because encode copies the
        // finished bitstream into f before it returns. The index i changes the scene, and odd
        // frames pass true as the second light value.
        sim::drawScene(pic.vir, w, h, static_cast<uint32_t>(i), sim::SceneLight{8, i % 2 == 1});
        EncodedFrame f;
        if (!run.encode(pic.vir, pic.phys(), &f)) {
            // A non-fatal failure, because ASSERT macros cannot be used in a function that returns
            // a value. The caller gets a shorter vector, so tests that index frames check its size
            // first.
            ADD_FAILURE() << "frame " << i << " not encoded";
            break;
        }
        out.push_back(std::move(f));
    }
    return out;
}

// Frames are written back to back with no container. The file is still playable because encode
// puts the parameter sets in front of each key frame. The stream closes on return, so ffprobe and
// ffmpeg see the complete file.
void writeStream(const std::string& path, const std::vector<EncodedFrame>& frames)
{
    std::ofstream out(path, std::ios::binary);
    for (const auto& f : frames) {
        out.write(reinterpret_cast<const char*>(f.bytes.data()),
                  static_cast<std::streamsize>(f.bytes.size()));
    }
}

size_t totalBytes(const std::vector<EncodedFrame>& frames)
{
    // The size_t{0} start value also sets the type of the sum; a plain 0 would accumulate in int.
    return std::accumulate(frames.begin(), frames.end(), size_t{0},
                           [](size_t n, const EncodedFrame& f) { return n + f.bytes.size(); });
}

TEST(EncoderKit, RecordingSettingsGiveAHighProfileStreamWithKeyFramesAtTheInterval)
{
    IonPicture pic(1920, 1080);
    // IonPicture reports a failed allocation or mapping only by leaving vir null, and drawScene
    // would write through it.
    ASSERT_NE(pic.vir, nullptr);
    EncoderRun run(1920, 1080, 1920, 1080, simtest::recordingParams());
    ASSERT_TRUE(run.ok);
    // With a key interval of 30, 32 frames reach the second key frame at index 30 and one ordinary
    // frame after it.
    const auto frames = encodeScene(run, pic, 1920, 1080, 32);
    ASSERT_EQ(frames.size(), 32u);

    // An IDR frame carries SPS and PPS first; the others start with a slice.
    const auto& first = frames[0];
    // nalType is read from the encoder's own output, before encode prepends the parameter sets. So
    // it is 5 here although the bytes begin with an SPS (0x67 & 0x1F = 7).
    EXPECT_EQ(first.nalType, 5);
    ASSERT_GT(first.bytes.size(), 5u);
    EXPECT_EQ(std::vector<uint8_t>(first.bytes.begin(), first.bytes.begin() + 5),
              (std::vector<uint8_t>{0, 0, 0, 1, 0x67}));
    EXPECT_EQ(frames[1].nalType, 1);
    EXPECT_EQ(frames[30].nalType, 5);

    const std::string path = streamPath("recording.h264");
    writeStream(path, frames);
    const std::string probe = simtest::probeStream(path);
    EXPECT_NE(probe.find("codec_name=h264"), std::string::npos) << probe;
    // The newline ends the match, so a longer name such as "High 10" does not pass.
    EXPECT_NE(probe.find("profile=High\n"), std::string::npos) << probe;
    EXPECT_NE(probe.find("width=1920"), std::string::npos) << probe;
    EXPECT_NE(probe.find("height=1080"), std::string::npos) << probe;
    EXPECT_NE(probe.find("nb_read_packets=32"), std::string::npos) << probe;
    const std::string flags = simtest::probePacketFlags(path);
    std::vector<int> keys;
    std::istringstream lines(flags);
    std::string line;
    // ffprobe prints one line per packet, so the line index i is also the frame index.
    for (int i = 0; std::getline(lines, line); ++i) {
        if (!line.empty() && line[0] == 'K') {
            keys.push_back(i);
        }
    }
    EXPECT_EQ(keys, (std::vector<int>{0, 30})) << flags;
    EXPECT_TRUE(simtest::decodesCleanly(path));
}

struct ProfileCase {
    int32_t profile;
    const char* probeName;
    int32_t format;
};

TEST(EncoderKit, HonoursProfileAndOutputSize)
{
    const ProfileCase cases[] = {
        {66, "profile=Constrained Baseline", VENC_PIXEL_YUV420SP},
        {77, "profile=Main", VENC_PIXEL_YVU420SP},
        {100, "profile=High", VENC_PIXEL_YVU420SP},
    };
    IonPicture pic(640, 360);
    ASSERT_NE(pic.vir, nullptr);
    for (const ProfileCase& c : cases) {
        VencH264Param params = simtest::recordingParams();
        params.nProfile = c.profile;
        // Each case gets a fresh encoder that scales 640x360 down to half in both directions. It
        // is closed at the end of the iteration, before the next one opens.
        EncoderRun run(640, 360, 320, 180, params, c.format);
        ASSERT_TRUE(run.ok) << c.profile;
        const auto frames = encodeScene(run, pic, 640, 360, 4);
        const std::string path = streamPath("profile" + std::to_string(c.profile) + ".h264");
        writeStream(path, frames);
        const std::string probe = simtest::probeStream(path);
        EXPECT_NE(probe.find(std::string(c.probeName) + "\n"), std::string::npos) << probe;
        EXPECT_NE(probe.find("width=320\nheight=180"), std::string::npos) << probe;
        EXPECT_TRUE(simtest::decodesCleanly(path)) << c.profile;
    }
}

TEST(EncoderKit, HonoursTheQpRangeAndTheBitRate)
{
    IonPicture pic(640, 360);
    ASSERT_NE(pic.vir, nullptr);
    // Each call encodes the same six scenes with a new encoder, so the byte totals differ only
    // through the parameters passed.
    auto encodeWith = [&](int32_t minQp, int32_t maxQp, int32_t bitRate = 3145728) {
        VencH264Param params = simtest::recordingParams();
        params.nMinQp = minQp;
        params.nMaxQp = maxQp;
        params.nBitrate = bitRate;
        EncoderRun run(640, 360, 640, 360, params);
        EXPECT_TRUE(run.ok);
        return totalBytes(encodeScene(run, pic, 640, 360, 6));
    };
    // A lower QP quantises more finely and so costs more bytes. The two narrow ranges do not
    // overlap, and the factor of 3 leaves a wide margin.
    const size_t fine = encodeWith(10, 12);
    const size_t coarse = encodeWith(48, 51);
    EXPECT_GT(fine, 3 * coarse) << fine << " vs " << coarse;
    // The QP range is opened to 1..51 here so that it does not hold the encoder back from
    // following the bit rate.
    const size_t rich = encodeWith(1, 51, 20000000);
    const size_t lean = encodeWith(1, 51, 100000);
    EXPECT_GT(rich, 3 * lean) << rich << " vs " << lean;

    VencH264Param bad = simtest::recordingParams();
    bad.nMinQp = 40;
    bad.nMaxQp = 20;
    // Called directly, since EncoderRun folds this result into ok. The reversed range must be
    // refused when it is set, before any VideoEncInit.
    VideoEncoder* enc = VideoEncCreate(VENC_CODEC_H264);
    EXPECT_EQ(VideoEncSetParameter(enc, VENC_IndexParamH264Param, &bad), -1);
    VideoEncDestroy(enc);
}

TEST(EncoderKit, SplitFramesComeInTwoSegmentsThatJoinIntoAValidStream)
{
    // The fault must outlive the encodeScene call, so it is held for the whole test.
    const Faults split({"encoder-split"});
    IonPicture pic(640, 360);
    ASSERT_NE(pic.vir, nullptr);
    EncoderRun run(640, 360, 640, 360, simtest::recordingParams());
    ASSERT_TRUE(run.ok);
    const auto frames = encodeScene(run, pic, 640, 360, 5);
    ASSERT_EQ(frames.size(), 5u);
    for (const auto& f : frames) {
        EXPECT_TRUE(f.twoSegments);
    }
    const std::string path = streamPath("split.h264");
    writeStream(path, frames);
    EXPECT_NE(simtest::probeStream(path).find("nb_read_packets=5"), std::string::npos);
    EXPECT_TRUE(simtest::decodesCleanly(path));
}

TEST(EncoderKit, FailuresAreReported)
{
    {
        // Confined to this block because the EncoderRun below needs the memory operations.
        const Faults f({"encoder-memory"});
        EXPECT_EQ(MemAdapterGetOpsS(), nullptr);
    }
    IonPicture pic(640, 360);
    ASSERT_NE(pic.vir, nullptr);
    EncoderRun run(640, 360, 640, 360, simtest::recordingParams());
    ASSERT_TRUE(run.ok);
    EncodedFrame f;
    {
        const Faults bitstream({"encoder-bitstream"});
        // VideoEncodeOneFrame has already succeeded when fetching the bitstream fails, so encode
        // returns false and leaves a frame queued.
        EXPECT_FALSE(run.encode(pic.vir, pic.phys(), &f));
    }
    {
        // The frame encoded above is still waiting; fetch and release it.
        VencOutputBuffer o{};
        ASSERT_EQ(GetOneBitstreamFrame(run.encoder(), &o), 0);
        EXPECT_EQ(FreeOneBitStreamFrame(run.encoder(), &o), 0);
        // Confirms the queue is empty before the next steps reuse the encoder.
        EXPECT_EQ(GetOneBitstreamFrame(run.encoder(), &o), -1);
    }
    {
        const Faults frame({"encoder-frame"});
        EXPECT_FALSE(run.encode(pic.vir, pic.phys(), &f));
    }
    // A picture outside the board's memory cannot be read.
    std::vector<uint8_t> heap(640 * 360 * 3 / 2);
    EXPECT_FALSE(run.encode(heap.data(), 0x1000, &f));
    // The same encoder must still work after all the failures above.
    EXPECT_TRUE(run.encode(pic.vir, pic.phys(), &f));
}

TEST(BitstreamRing, AFrameRunningPastTheEndWrapsIntoTwoSegments)
{
    sim::BitstreamRing ring(100);
    std::vector<uint8_t> a(60, 0xA), b(60, 0xB);
    sim::BitstreamRing::Segments s;
    ASSERT_TRUE(ring.push(a.data(), a.size(), true, false));
    // 60 + 60 exceeds the capacity of 100. The refused push must leave the first frame intact, as
    // the fetch below checks.
    EXPECT_FALSE(ring.push(b.data(), b.size(), false, false)) << "no room beside the first";
    ASSERT_TRUE(ring.fetch(&s));
    EXPECT_EQ(s.size0, 60u);
    EXPECT_EQ(s.size1, 0u);
    EXPECT_TRUE(s.keyFrame);
    ASSERT_TRUE(ring.release());

    // Writing resumes at offset 60, so 40 bytes fit before the end and the remaining 20 go to the
    // start.
    ASSERT_TRUE(ring.push(b.data(), b.size(), false, false));
    ASSERT_TRUE(ring.fetch(&s));
    EXPECT_EQ(s.size0, 40u);
    EXPECT_EQ(s.size1, 20u);
    EXPECT_EQ(s.data1 + 60, s.data0) << "segment 1 starts the ring";
    EXPECT_EQ(s.data0[0], 0xB);
    EXPECT_EQ(s.data1[19], 0xB);
    // The only frame has been fetched but not yet released, and it is not handed out twice.
    EXPECT_FALSE(ring.fetch(&s));
    EXPECT_TRUE(ring.release());
    EXPECT_FALSE(ring.release());
    EXPECT_EQ(ring.used(), 0u);
}

} // namespace
