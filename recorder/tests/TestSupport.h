#pragma once
// Helpers of the recorder's tests: a private directory, outside programs
// (ffprobe, ffmpeg) and their answers, a generated tone, the test ALSA
// configuration, and waiting on a condition.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace pexatest {

// A fresh directory under the system's temporary directory, removed at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return mPath; }
    std::string file(const std::string& name) const { return mPath + "/" + name; }

private:
    std::string mPath;
};

struct CommandResult {
    int status = -1;
    std::string out; // standard output
    std::string err; // standard error
};

// Runs argv (no shell) and collects its output.
CommandResult run(const std::vector<std::string>& argv);

// ffprobe's view of every stream of a file: one map of key=value per stream,
// with the packets counted and the frames decoded (nb_read_packets, nb_read_frames).
std::vector<std::map<std::string, std::string>> probeStreams(const std::string& file);

// The stream of a type ("video", "audio"), or an empty map.
std::map<std::string, std::string> streamOf(const std::string& file, const std::string& type);

// ffmpeg decodes every stream of the file; true when it reports no error.
bool decodesCleanly(const std::string& file, std::string* errors);

// Flags of every video packet ("K__" for key frames), in file order.
std::vector<std::string> videoPacketFlags(const std::string& file);

// The sound of the file decoded to mono 16-bit PCM by ffmpeg.
std::vector<int16_t> decodeAudio(const std::string& file, int rate);

// The frequency of a steady tone, from its zero crossings.
double measureFrequency(const std::vector<int16_t>& mono, int rate);

// Writes seconds of a stereo 16-bit sine tone.
void writeTone(const std::string& file, double hz, int rate, double seconds);

// An ALSA configuration whose "hw" capture device plays the raw file at the
// pace of real hardware; with failAfter > 0 reads fail after that many frames.
// With an empty rawFile no device exists.
void writeAlsaConfig(const std::string& confFile, const std::string& rawFile, long failAfter = 0);

// Points alsa-lib at the configuration for this process.
void useAlsaConfig(const std::string& confFile);

bool waitFor(const std::function<bool()>& condition,
             std::chrono::milliseconds timeout = std::chrono::seconds(20));

} // namespace pexatest
