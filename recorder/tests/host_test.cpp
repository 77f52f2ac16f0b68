// The library as a host sees it: the example host records through the
// exported interface on the simulated encoder kit, and ffprobe and ffmpeg
// judge the files.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

using namespace pexatest;

constexpr int kRate = 44100;
constexpr double kToneHz = 1000;

// How far a track's length may stray from what the host gave it. The sound
// keeps real time and the picture has fixed frame times, so each is judged
// against what the host reports for the file: the seconds it was open and the
// frames pushed into it. Frames still in the encoder at a stop are not
// written; sanitized builds leave more of them there.
double avTolerance()
{
    return std::getenv("PEXA_TEST_SLOW") ? 1.5 : 0.2;
}

// How late the sound of a file may begin after the host began pushing into it.
constexpr double kSoundStartSlack = 0.5;

// What the host reports of one file: "file PATH: N frames in S s".
struct FileReport {
    long frames = -1;
    double seconds = -1;
};

FileReport reportOf(const std::string& out, const std::string& file)
{
    FileReport r;
    const std::string head = "file " + file + ": ";
    const size_t at = out.find(head);
    if (at != std::string::npos) {
        std::sscanf(out.c_str() + at + head.size(), "%ld frames in %lf s", &r.frames, &r.seconds);
    }
    return r;
}

class HostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("VORNAK_ROOT", dir.file("board").c_str(), 1);
        writeTone(dir.file("tone.raw"), kToneHz, kRate, 1.0);
        writeAlsaConfig(dir.file("asound.conf"), dir.file("tone.raw"));
        writeAlsaConfig(dir.file("nosound.conf"), "");
        setenv("ALSA_CONFIG_PATH", dir.file("asound.conf").c_str(), 1);
    }

    CommandResult host(std::vector<std::string> args)
    {
        args.insert(args.begin(), PEXA_HOST);
        CommandResult r = run(args);
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        return r;
    }

    static double number(const std::map<std::string, std::string>& s, const char* key)
    {
        const auto it = s.find(key);
        return it != s.end() && !it->second.empty() && it->second != "N/A" ? std::stod(it->second)
                                                                           : -1;
    }

    // The picture holds the frames pushed into the file, at their fixed
    // frame time, but those still in the encoder when the file ends (more of
    // them when the machine is loaded; a frame encoded just before a switch
    // may land in the next file); the sound lasts as long as the file was open.
    static long expectTracksMatchTheHost(const std::string& file, const FileReport& host, int fps)
    {
        EXPECT_GT(host.frames, 0) << file << ": no report of the host";
        const auto frames = static_cast<long>(videoPacketFlags(file).size());
        EXPECT_GE(frames, host.frames / 2) << file << " of " << host.frames << " pushed";
        EXPECT_NEAR(number(streamOf(file, "video"), "duration"), static_cast<double>(frames) / fps,
                    1.5 / fps)
            << file;
        // The sound starts once the microphone thread has opened its device,
        // which a loaded machine delays.
        const double sound = number(streamOf(file, "audio"), "duration");
        EXPECT_LE(sound, host.seconds + avTolerance()) << file << ", open for " << host.seconds;
        EXPECT_GE(sound, host.seconds - kSoundStartSlack - avTolerance())
            << file << ", open for " << host.seconds;
        return frames;
    }

    static void expectPlayable(const std::string& file)
    {
        std::string errors;
        EXPECT_TRUE(decodesCleanly(file, &errors)) << file << ": " << errors;
        const auto flags = videoPacketFlags(file);
        ASSERT_FALSE(flags.empty()) << file;
        EXPECT_EQ(flags[0][0], 'K') << file << " begins with a key frame";
        const auto video = streamOf(file, "video");
        EXPECT_EQ(number(video, "nb_read_frames"), static_cast<double>(flags.size()))
            << file << ": every frame decodes";
    }

    TempDir dir;
};

TEST_F(HostTest, FourSecondsOf1080pWithToneHaveMatchingTracksAndPitch)
{
    const std::string file = dir.file("rec.mp4");
    const CommandResult r =
        host({"--out", file, "--seconds", "4", "--size", "1920x1080", "--fps", "30"});

    auto video = streamOf(file, "video");
    EXPECT_EQ(video["codec_name"], "h264");
    EXPECT_EQ(video["width"], "1920");
    EXPECT_EQ(video["height"], "1080");
    auto audio = streamOf(file, "audio");
    EXPECT_EQ(audio["codec_name"], "pcm_alaw");
    EXPECT_EQ(audio["channels"], "2");
    EXPECT_EQ(audio["sample_rate"], "44100");
    const FileReport pushed = reportOf(r.out, file);
    EXPECT_EQ(pushed.frames, 120) << r.out;
    EXPECT_LE(expectTracksMatchTheHost(file, pushed, 30), pushed.frames);
    expectPlayable(file);
    EXPECT_NEAR(measureFrequency(decodeAudio(file, kRate), kRate), kToneHz, kToneHz * 0.01);
}

TEST_F(HostTest, WithoutSoundOrWithoutASoundDeviceTheFileStillPlays)
{
    const std::string silent = dir.file("silent.mp4");
    host({"--out", silent, "--seconds", "1.5", "--size", "640x360", "--record-id", "-1"});
    EXPECT_TRUE(streamOf(silent, "audio").empty()) << "record id -1 has no sound track";
    expectPlayable(silent);

    setenv("ALSA_CONFIG_PATH", dir.file("nosound.conf").c_str(), 1);
    const std::string deaf = dir.file("deaf.mp4");
    host({"--out", deaf, "--seconds", "1.5", "--size", "640x360", "--record-id", "0"});
    auto video = streamOf(deaf, "video");
    EXPECT_NEAR(number(video, "duration"), 1.5, avTolerance() + 0.1);
    expectPlayable(deaf);
}

TEST_F(HostTest, LoopGivesTwoPlayableFilesWhileALiveStreamDecodes)
{
    const std::string first = dir.file("first.mp4");
    const std::string second = dir.file("second.mp4");
    const std::string live = dir.file("live.h264");
    const CommandResult r = host({"--out", first, "--loop-out", second, "--seconds", "3", "--size",
                                  "1920x1080", "--stream-out", live, "--stream-size", "960x540"});
    long written = 0;
    for (const std::string& file : {first, second}) {
        expectPlayable(file);
        EXPECT_EQ(streamOf(file, "audio")["codec_name"], "pcm_alaw") << file;
        written += expectTracksMatchTheHost(file, reportOf(r.out, file), 30);
    }
    EXPECT_LE(written, 90);
    // Each file got frames from the host (fewer for the first when the host
    // lags); those pushed while the files switch are in neither.
    EXPECT_LE(reportOf(r.out, first).frames + reportOf(r.out, second).frames, 90) << r.out;

    auto stream = streamOf(live, "video");
    EXPECT_EQ(stream["codec_name"], "h264");
    EXPECT_EQ(stream["width"], "960");
    EXPECT_EQ(stream["height"], "540");
    EXPECT_GT(number(stream, "nb_read_packets"), 60);
    std::string errors;
    EXPECT_TRUE(decodesCleanly(live, &errors)) << errors;
}

TEST_F(HostTest, RepeatedStartStopAndDestroyEndCleanly)
{
    const std::string base = dir.file("cycle.mp4");
    const CommandResult r = host({"--out", base, "--cycles", "6", "--size", "640x360"});
    EXPECT_NE(r.out.find("ran 6 cycles"), std::string::npos) << r.out;
    for (int c = 0; c < 6; ++c) {
        EXPECT_TRUE(std::filesystem::exists(base + "." + std::to_string(c))) << c;
    }
    expectPlayable(base + ".5"); // a cycle with frames and a live stream
}

} // namespace
