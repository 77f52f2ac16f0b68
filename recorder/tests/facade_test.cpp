// The facade and the encoders in this process, on the simulated encoder kit.
#include "IonFrame.h"
#include "RecorderCamera.h"
#include "StreamingCamera.h"
#include "SyslogCapture.h"
#include "TestSupport.h"
#include "pexa/PexaRecorder.h"
#include "platform/sys.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using namespace pexatest;

constexpr int kWidth = 320;
constexpr int kHeight = 240;

// Counts only buffers that carry both picture data and parameter sets. The counter is atomic
// because tests read it while a stream may still be delivering.
class CountingListener : public pexa::PexaRecorder::OnHandleMessage {
public:
    void onRecordData(pexa::H264OutputBuffer* b) override
    {
        if (b->size0 + b->size1 > 0 && b->spsPps && b->spsPpsLength > 0) {
            ++frames;
        }
    }
    std::atomic<int> frames{0};
};

// The simulated board of this process (it keeps the first root it is given).
const TempDir& board()
{
    // Made on the first call and kept until the process ends, so the tests of this process share
    // one board directory and what earlier ones left in it.
    static TempDir dir;
    setenv("VORNAK_ROOT", dir.path().c_str(), 1);
    return dir;
}

// Faults of the simulated kit for the next calls ("encoder-split", ...).
void setFaults(const std::string& names)
{
    std::filesystem::create_directories(board().file("sim"));
    // The temporary stream truncates the file and closes it at the end of the statement, so the
    // new list replaces the old one and is on disk before the next call. An empty string clears
    // the faults.
    std::ofstream(board().file("sim/faults")) << names;
}

// Gives each test a board without faults, an ALSA configuration without a device, and one picture
// in ion memory whose physical addresses stand for a camera frame.
class FacadeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes first for two reasons: it sets the board's root before the device is opened, and
        // it removes faults that a test which ended early left in the shared directory.
        setFaults("");
        writeAlsaConfig(dir.file("nosound.conf"), "");
        useAlsaConfig(dir.file("nosound.conf"));
        ion = plat::open("/dev/ion", O_RDWR);
        ASSERT_GE(ion, 0);
        ASSERT_TRUE(frame.allocate(ion, kWidth, kHeight));
        // A 4:2:0 picture takes one and a half bytes a pixel: 76800 of luma and 38400 of chroma,
        // 115200 in all.
        std::memset(frame.luma(), 90, kWidth * kHeight * 3 / 2);
        clearLoggedLines();
    }
    void TearDown() override
    {
        if (ion >= 0) {
            plat::close(ion);
        }
    }

    // Paces the frames 20 ms apart like a camera, so 5 frames take at least 100 ms. The same
    // buffer is pushed each time.
    void pushFrames(pexa::PexaRecorder& r, int count)
    {
        uint32_t record[4] = {frame.lumaPhys(), 0, frame.chromaPhys(), 0};
        for (int i = 0; i < count; ++i) {
            // Inverts one more luma byte per frame, 90 becoming 165, so that successive pictures
            // differ. The modulus keeps the index inside the luma plane.
            frame.luma()[i % (kWidth * kHeight)] ^= 0xFF;
            r.pushVideoData(record);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    void configure(pexa::PexaRecorder& r, const std::string& file)
    {
        r.setSourceResolution(kWidth, kHeight);
        r.setTargetResolution(kWidth, kHeight);
        r.seFrameRate(30);
        r.setBitRate(1 << 20);
        // Record id -1 asks for a file without a sound track.
        r.setRecordId(-1);
        // The name is kept in the fixture so that the pointer handed over stays valid until the
        // next configure.
        fileName = file;
        r.setFileName(fileName.c_str());
    }

    TempDir dir;
    int ion = -1;
    IonFrame frame;
    std::string fileName;
};

// Calls that the recorder must turn down: a recording without a frame rate, which may not even
// create its file, and a stream without a listener. The idle calls at the end must all return 0.
TEST_F(FacadeTest, RefusalsThatReachTheHost)
{
    pexa::PexaRecorder r;
    r.setFileName(dir.file("never.mp4").c_str());
    EXPECT_EQ(r.start(), -1) << "no frame rate";
    EXPECT_FALSE(std::filesystem::exists(dir.file("never.mp4")));
    EXPECT_EQ(r.startP2P(kWidth, kHeight, kWidth / 2, kHeight / 2, 30, 1 << 20), -1);
    EXPECT_TRUE(logged("mHandler has not been register.\n"));
    // One line format: priority 15, "<file:function:line:level>:" and the text.
    const auto lines = loggedLines();
    const auto priorities = loggedPriorities();
    ASSERT_FALSE(lines.empty());
    const std::string head = "<PexaRecorder.cpp:startP2P:";
    const std::string tail = ":2>:mHandler has not been register.\n";
    const std::string& last = lines.back();
    // Strictly greater leaves room for at least one digit between head and tail, and keeps the
    // lengths in the substr calls below from wrapping round.
    ASSERT_GT(last.size(), head.size() + tail.size()) << last;
    EXPECT_EQ(last.substr(0, head.size()), head) << last;
    EXPECT_EQ(last.substr(last.size() - tail.size()), tail) << last;
    const std::string lineNumber =
        last.substr(head.size(), last.size() - head.size() - tail.size());
    EXPECT_EQ(lineNumber.find_first_not_of("0123456789"), std::string::npos) << last;
    for (int priority : priorities) {
        EXPECT_EQ(priority, 15);
    }
    uint32_t record[4] = {frame.lumaPhys(), 0, frame.chromaPhys(), 0};
    EXPECT_EQ(r.pushVideoData(record), 0) << "neither recording nor streaming";
    EXPECT_EQ(r.stop(), 0);
    EXPECT_EQ(r.destroy(), 0);
    EXPECT_EQ(r.stopP2P(), 0);
}

TEST_F(FacadeTest, EncoderLogsItsParametersInOrder)
{
    pexa::RecorderCamera camera(nullptr);
    camera.setParam(1920, 1080, 960, 540, 25, 1048576);
    EXPECT_TRUE(logged("src w is [1920], src h is [1080], dst w is [960], dst h is [540], fps is "
                       "[25], bitrate is [1048576]\n"));
    EXPECT_TRUE(camera.isReadyToClose());
    ASSERT_EQ(camera.start(), 0);
    EXPECT_FALSE(camera.isReadyToClose()) << "cleared before the thread runs";
    // Stopping before the frame is pushed covers a late camera frame: onData must still return 1,
    // and the encoder thread must still come to its end.
    camera.stop();
    uint32_t record[4] = {frame.lumaPhys(), 0, frame.chromaPhys(), 0};
    EXPECT_EQ(camera.onData(record), 1);
    ASSERT_TRUE(waitFor([&] { return camera.isReadyToClose(); }));
    EXPECT_TRUE(logged("popThread exit.\n"));
}

TEST_F(FacadeTest, DestroyRightAfterStopReturnsWithTheFileClosed)
{
    for (int round = 0; round < 3; ++round) {
        pexa::PexaRecorder r;
        const std::string file = dir.file("quick" + std::to_string(round) + ".mp4");
        configure(r, file);
        ASSERT_EQ(r.start(), 0);
        EXPECT_EQ(r.start(), -1) << "a second start would orphan the running parts";
        // The first round stops with no frame pushed; the next two push 5 and 10.
        if (round > 0) {
            pushFrames(r, 5 * round);
        }
        r.stop();
        r.destroy();
        // Closed: ffprobe reads a complete file at once (without frames it
        // holds no track).
        const CommandResult probe = run({"ffprobe", "-v", "error", file});
        EXPECT_EQ(probe.status, 0) << probe.err;
        EXPECT_EQ(probe.err, "");
        if (round > 0) {
            EXPECT_EQ(streamOf(file, "video")["codec_name"], "h264") << file;
        }
    }
}

TEST_F(FacadeTest, SecondStartP2PReplacesTheRunningStream)
{
    CountingListener listener;
    pexa::PexaRecorder r;
    r.setOnRecordDataListener(&listener);
    ASSERT_EQ(r.startP2P(kWidth, kHeight, kWidth / 2, kHeight / 2, 30, 1 << 19), 0);
    pushFrames(r, 5);
    ASSERT_EQ(r.startP2P(kWidth, kHeight, kWidth / 2, kHeight / 2, 30, 1 << 19), 0);
    // Checked without waiting: startP2P may return only after the old stream's thread has ended.
    // The baseline taken next therefore holds all the frames of the first stream, and any further
    // one comes from the second.
    ASSERT_TRUE(logged("streamingThread exit.\n")) << "the first stream ended";
    const int before = listener.frames.load();
    pushFrames(r, 10);
    ASSERT_TRUE(waitFor([&] { return listener.frames.load() > before; }));
    EXPECT_EQ(r.stopP2P(), 0);
    EXPECT_EQ(r.pushVideoData(nullptr), 0) << "the stream is gone";
}

// A host whose camera thread keeps pushing while its control thread starts
// new streams and ends the last one: every swap waits for the frame in
// flight (under the thread sanitizer a freed or unguarded stream is a report).
TEST_F(FacadeTest, StreamSwappedWhileTheCameraThreadPushes)
{
    CountingListener listener;
    pexa::PexaRecorder r;
    r.setOnRecordDataListener(&listener);
    uint32_t record[4] = {frame.lumaPhys(), 0, frame.chromaPhys(), 0};
    std::atomic<bool> pushing{true};
    std::atomic<int> taken{0};
    std::thread camera([&] {
        while (pushing.load()) {
            // Adds up what the calls return, so pushes that find no stream, which give 0, do not
            // count.
            taken += r.pushVideoData(record);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    constexpr int kStreams = 6;
    int streamsThatTookFrames = 0;
    for (int i = 0; i < kStreams; ++i) {
        EXPECT_EQ(r.startP2P(kWidth, kHeight, kWidth / 2, kHeight / 2, 30, 1 << 19), 0);
        const int before = taken.load();
        // Three more accepted frames show that this stream, and not just the first, takes what the
        // camera pushes.
        streamsThatTookFrames += waitFor([&] { return taken.load() >= before + 3; }) ? 1 : 0;
    }
    // The stream ends while the camera thread is still pushing, to cover that race too. Only then
    // is the thread told to finish, and it is joined before the recorder and the listener go out
    // of scope.
    EXPECT_EQ(r.stopP2P(), 0);
    pushing.store(false);
    camera.join();
    EXPECT_EQ(streamsThatTookFrames, kStreams);
    EXPECT_EQ(r.pushVideoData(record), 0) << "the stream is gone";
    EXPECT_GT(listener.frames.load(), 0);
}

TEST_F(FacadeTest, FrameInTwoSegmentsIsOneSample)
{
    setFaults("encoder-split\n"); // every frame leaves the ring in two pieces
    const std::string file = dir.file("split.mp4");
    {
        pexa::PexaRecorder r;
        configure(r, file);
        ASSERT_EQ(r.start(), 0);
        pushFrames(r, 20);
        // Every frame reached the muxer before it stops.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        r.stop();
        r.destroy();
    }
    setFaults("");
    // Two samples a frame would make about 40; frames still in the encoder
    // at the stop may be missing.
    const size_t samples = videoPacketFlags(file).size();
    // 20 frames were pushed, so up to 5 may be lost at the stop, but not one may be written twice.
    EXPECT_LE(samples, 20u);
    EXPECT_GE(samples, 15u);
    std::string errors;
    EXPECT_TRUE(decodesCleanly(file, &errors)) << errors;
}

TEST_F(FacadeTest, MissingMemoryAdapterStartsNoEncoder)
{
    setFaults("encoder-memory\n");
    pexa::RecorderCamera camera(nullptr);
    EXPECT_EQ(camera.start(), -1);
    EXPECT_TRUE(logged("MemAdapterGetOpsS failed\n\n"));
    EXPECT_TRUE(camera.isReadyToClose()) << "no thread";

    // The recording runs on and writes nothing.
    pexa::PexaRecorder r;
    configure(r, dir.file("nomem.mp4"));
    // A recording must start even though its encoder cannot, and the pushes, stop and destroy that
    // follow must work without it.
    EXPECT_EQ(r.start(), 0);
    pushFrames(r, 3);
    r.stop();
    r.destroy();
    setFaults("");
    EXPECT_TRUE(videoPacketFlags(dir.file("nomem.mp4")).empty());
}

} // namespace
