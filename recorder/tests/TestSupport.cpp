#include "TestSupport.h"

#include <alsa/asoundlib.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace pexatest {

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "pexa-test-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    mPath = made ? made : "";
}

TempDir::~TempDir()
{
    if (!mPath.empty() && !std::getenv("PEXA_TEST_KEEP")) {
        std::error_code ec;
        std::filesystem::remove_all(mPath, ec);
    }
}

namespace {

std::string slurp(int fd)
{
    std::string text;
    char buf[65536];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) {
        text.append(buf, static_cast<size_t>(n));
    }
    return text;
}

} // namespace

CommandResult run(const std::vector<std::string>& argv)
{
    CommandResult result;
    int outPipe[2];
    int errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0) {
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    posix_spawn_file_actions_addclose(&actions, outPipe[0]);
    posix_spawn_file_actions_addclose(&actions, errPipe[0]);
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(outPipe[1]);
    close(errPipe[1]);
    if (rc != 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        result.err = "cannot start " + argv[0];
        return result;
    }
    // Standard error is read on its own thread so that neither pipe fills up.
    std::string err;
    std::thread errReader([&] { err = slurp(errPipe[0]); });
    result.out = slurp(outPipe[0]);
    errReader.join();
    close(outPipe[0]);
    close(errPipe[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.err = err;
    return result;
}

std::vector<std::map<std::string, std::string>> probeStreams(const std::string& file)
{
    const CommandResult r = run({"ffprobe", "-v", "error", "-count_packets", "-count_frames",
                                 "-show_streams", "-of", "default=nw=0", file});
    std::vector<std::map<std::string, std::string>> streams;
    std::istringstream lines(r.out);
    std::string line;
    while (std::getline(lines, line)) {
        if (line == "[STREAM]") {
            streams.emplace_back();
        } else if (!streams.empty() && line.find('=') != std::string::npos) {
            const size_t eq = line.find('=');
            streams.back()[line.substr(0, eq)] = line.substr(eq + 1);
        }
    }
    return streams;
}

std::map<std::string, std::string> streamOf(const std::string& file, const std::string& type)
{
    for (auto& s : probeStreams(file)) {
        if (s["codec_type"] == type) {
            return s;
        }
    }
    return {};
}

bool decodesCleanly(const std::string& file, std::string* errors)
{
    const CommandResult r =
        run({"ffmpeg", "-nostdin", "-v", "error", "-xerror", "-i", file, "-f", "null", "-"});
    *errors = r.err;
    return r.status == 0 && r.err.empty();
}

std::vector<std::string> videoPacketFlags(const std::string& file)
{
    const CommandResult r = run({"ffprobe", "-v", "error", "-select_streams", "v:0",
                                 "-show_entries", "packet=flags", "-of", "csv=p=0", file});
    std::vector<std::string> flags;
    std::istringstream lines(r.out);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty()) {
            flags.push_back(line);
        }
    }
    return flags;
}

std::vector<int16_t> decodeAudio(const std::string& file, int rate)
{
    const CommandResult r = run({"ffmpeg", "-nostdin", "-v", "error", "-i", file, "-map", "0:a:0",
                                 "-ac", "1", "-ar", std::to_string(rate), "-f", "s16le", "-"});
    std::vector<int16_t> samples(r.out.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<int16_t>(static_cast<uint8_t>(r.out[2 * i]) |
                                          static_cast<uint8_t>(r.out[2 * i + 1]) << 8);
    }
    return samples;
}

double measureFrequency(const std::vector<int16_t>& mono, int rate)
{
    if (mono.size() < 2) {
        return 0;
    }
    size_t first = 0;
    size_t last = 0;
    size_t crossings = 0;
    for (size_t i = 1; i < mono.size(); ++i) {
        if ((mono[i - 1] < 0) != (mono[i] < 0)) {
            if (!crossings) {
                first = i;
            }
            last = i;
            ++crossings;
        }
    }
    if (crossings < 3) {
        return 0;
    }
    // Half a period between neighbouring crossings.
    return (crossings - 1) / 2.0 / (static_cast<double>(last - first) / rate);
}

void writeTone(const std::string& file, double hz, int rate, double seconds)
{
    std::ofstream out(file, std::ios::binary);
    const long frames = std::lround(seconds * rate);
    for (long i = 0; i < frames; ++i) {
        const auto v =
            static_cast<int16_t>(std::lround(12000 * std::sin(2 * M_PI * hz * i / rate)));
        const char bytes[4] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                               static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
        out.write(bytes, sizeof bytes);
    }
}

void writeAlsaConfig(const std::string& confFile, const std::string& rawFile, long failAfter)
{
    std::ofstream out(confFile);
    out << "pcm_type.pacedfile { lib \"" << PEXA_PACED_PLUGIN << "\" }\n";
    if (rawFile.empty()) {
        return;
    }
    out << "pcm.hw {\n"
           "  @args [ CARD DEV ]\n"
           "  @args.CARD { type string }\n"
           "  @args.DEV { type integer }\n"
           "  type pacedfile\n"
           "  file \""
        << rawFile
        << "\"\n"
           "  rate 44100\n"
           "  channels 2\n";
    if (failAfter > 0) {
        out << "  fail_after " << failAfter << "\n";
    }
    out << "}\n";
}

void useAlsaConfig(const std::string& confFile)
{
    setenv("ALSA_CONFIG_PATH", confFile.c_str(), 1);
    snd_config_update_free_global();
}

bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

} // namespace pexatest
