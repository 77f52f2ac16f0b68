// pexa_host: records (and optionally streams) a moving picture through
// libpexarecorder, as a camera host program would.
//
//   pexa_host --out FILE [--seconds S] [--size WxH] [--fps N] [--bitrate BPS]
//             [--record-id ID] [--loop-out FILE2] [--stream-out FILE.h264]
//             [--stream-size WxH] [--no-record] [--cycles N]
//
// --loop-out switches to a second file half-way; --stream-out writes the
// live stream as raw H.264; --cycles repeats start, stop and destroy N
// times with a few frames each (files FILE.0, FILE.1, ...).

#include "IonFrame.h"
#include "pexa/PexaRecorder.h"
#include "platform/sys.h"

#include <fcntl.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Options {
    std::string out;
    std::string loopOut;
    std::string streamOut;
    double seconds = 4;
    int width = 1920;
    int height = 1080;
    int fps = 30;
    int bitRate = 6291456;
    int recordId = 0;
    int streamWidth = 960;
    int streamHeight = 540;
    int streamBitRate = 1048576;
    bool record = true;
    int cycles = 0;
};

constexpr int kFramesInFlight = 3;

bool parseSize(const char* text, int* w, int* h)
{
    return std::sscanf(text, "%dx%d", w, h) == 2 && *w > 0 && *h > 0;
}

bool parse(int argc, char** argv, Options* o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        auto next = [&]() {
            ++i;
            return v;
        };
        if (a == "--no-record") {
            o->record = false;
            continue;
        }
        if (!v) {
            return false; // every other option takes a value
        }
        if (a == "--out") {
            o->out = next();
        } else if (a == "--loop-out") {
            o->loopOut = next();
        } else if (a == "--stream-out") {
            o->streamOut = next();
        } else if (a == "--seconds") {
            o->seconds = std::atof(next());
        } else if (a == "--fps") {
            o->fps = std::atoi(next());
        } else if (a == "--bitrate") {
            o->bitRate = std::atoi(next());
        } else if (a == "--record-id") {
            o->recordId = std::atoi(next());
        } else if (a == "--cycles") {
            o->cycles = std::atoi(next());
        } else if (a == "--size") {
            if (!parseSize(next(), &o->width, &o->height)) {
                return false;
            }
        } else if (a == "--stream-size") {
            if (!parseSize(next(), &o->streamWidth, &o->streamHeight)) {
                return false;
            }
        } else {
            return false;
        }
    }
    return !o->out.empty() || !o->record;
}

// Writes the live stream as raw H.264: the parameter sets once, then every frame.
class StreamFile : public pexa::PexaRecorder::OnHandleMessage {
public:
    explicit StreamFile(const std::string& path) : mFile(std::fopen(path.c_str(), "wb")) {}
    ~StreamFile() override
    {
        if (mFile) {
            std::fclose(mFile);
        }
    }
    bool isOpen() const { return mFile != nullptr; }
    int frames() const { return mFrames; }

    void onRecordData(pexa::H264OutputBuffer* b) override
    {
        if (!mFile) {
            return;
        }
        if (!mHeaderWritten && b->spsPps && b->spsPpsLength) {
            std::fwrite(b->spsPps, 1, b->spsPpsLength, mFile);
            mHeaderWritten = true;
        }
        std::fwrite(b->data0, 1, b->size0, mFile);
        if (b->size1) {
            std::fwrite(b->data1, 1, b->size1, mFile);
        }
        ++mFrames;
    }

private:
    std::FILE* mFile;
    bool mHeaderWritten = false;
    int mFrames = 0; // written on the streaming thread, read after stopP2P
};

// A moving picture: horizontal bands that drift and a bright square that
// travels. Drawn a row at a time, so that drawing costs little next to encoding.
void draw(IonFrame& f, int width, int height, int index)
{
    uint8_t* y = f.luma();
    const int square = height / 6;
    const int sx = (index * 12) % (width - square);
    const int sy = height / 3;
    for (int row = 0; row < height; ++row) {
        uint8_t* line = y + static_cast<size_t>(row) * width;
        std::memset(line, ((row + 4 * index) >> 2) & 0x7F, static_cast<size_t>(width));
        if (row >= sy && row < sy + square) {
            std::memset(line + sx, 235, static_cast<size_t>(square));
        }
    }
    std::memset(f.chroma(), 128, static_cast<size_t>(width) * height / 2);
}

void push(pexa::PexaRecorder& recorder, IonFrame& f)
{
    // The frame record: word 0 luma, word 2 chroma, physical addresses.
    uint32_t record[4] = {f.lumaPhys(), 0, f.chromaPhys(), 0};
    recorder.pushVideoData(record);
}

void configure(pexa::PexaRecorder& r, const Options& o, const char* file)
{
    r.setSourceResolution(o.width, o.height);
    r.setTargetResolution(o.width, o.height);
    r.seFrameRate(o.fps);
    r.setBitRate(o.bitRate);
    r.setRecordId(o.recordId);
    r.setFileName(file);
}

int runCycles(const Options& o, std::vector<std::unique_ptr<IonFrame>>& frames)
{
    std::vector<std::string> names;
    names.reserve(static_cast<size_t>(o.cycles > 0 ? o.cycles : 0));
    for (int c = 0; c < o.cycles; ++c) {
        names.push_back(o.out + "." + std::to_string(c));
    }
    StreamFile sink("/dev/null");
    pexa::PexaRecorder recorder;
    recorder.setOnRecordDataListener(&sink);
    for (int c = 0; c < o.cycles; ++c) {
        configure(recorder, o, names[static_cast<size_t>(c)].c_str());
        if (recorder.start() != 0) {
            return 2;
        }
        if (c % 2) {
            recorder.startP2P(o.width, o.height, o.streamWidth, o.streamHeight, o.fps,
                              o.streamBitRate);
        }
        // Cycle 0 stops at once, before any thread had time to begin.
        for (int i = 0; i < (c % 3) * 5; ++i) {
            draw(*frames[static_cast<size_t>(i % kFramesInFlight)], o.width, o.height, i);
            push(recorder, *frames[static_cast<size_t>(i % kFramesInFlight)]);
            std::this_thread::sleep_for(std::chrono::milliseconds(1000 / o.fps));
        }
        recorder.stop();
        recorder.destroy();
        recorder.stopP2P();
    }
    std::printf("ran %d cycles\n", o.cycles);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!parse(argc, argv, &o)) {
        std::fprintf(stderr,
                     "usage: %s --out FILE [--seconds S] [--size WxH] [--fps N] "
                     "[--bitrate BPS] [--record-id ID] [--loop-out FILE2] "
                     "[--stream-out FILE.h264] [--stream-size WxH] [--no-record] "
                     "[--cycles N]\n",
                     argv[0]);
        return 64;
    }
    const int ion = plat::open("/dev/ion", O_RDWR);
    if (ion < 0) {
        std::perror("/dev/ion");
        return 1;
    }
    std::vector<std::unique_ptr<IonFrame>> frames;
    for (int i = 0; i < kFramesInFlight; ++i) {
        frames.push_back(std::make_unique<IonFrame>());
        if (!frames.back()->allocate(ion, o.width, o.height)) {
            return 1;
        }
    }
    if (o.cycles > 0) {
        const int rc = runCycles(o, frames);
        frames.clear();
        plat::close(ion);
        return rc;
    }

    std::unique_ptr<StreamFile> stream;
    pexa::PexaRecorder recorder;
    configure(recorder, o, o.out.c_str());
    if (o.record && recorder.start() != 0) {
        std::fprintf(stderr, "start refused\n");
        return 2;
    }
    if (!o.streamOut.empty()) {
        stream = std::make_unique<StreamFile>(o.streamOut);
        if (!stream->isOpen()) {
            std::perror(o.streamOut.c_str());
            return 1;
        }
        recorder.setOnRecordDataListener(stream.get());
        if (recorder.startP2P(o.width, o.height, o.streamWidth, o.streamHeight, o.fps,
                              o.streamBitRate) != 0) {
            std::fprintf(stderr, "live stream refused\n");
            return 2;
        }
    }

    // Frames arrive on their own thread at the camera's pace; a new file is
    // asked for from this one, as a host's control thread would. A host that
    // falls behind (a loaded machine) pushes fewer frames a second than the
    // frame rate while the sound keeps real time, so what each file got is
    // printed: the frames pushed into it and the seconds it was open.
    using Clock = std::chrono::steady_clock;
    const long total = std::lround(o.seconds * o.fps);
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / o.fps));
    std::atomic<long> pushed{0};
    const auto begin = Clock::now();
    std::thread camera([&] {
        for (long i = 0; i < total; ++i) {
            IonFrame& f = *frames[static_cast<size_t>(i % kFramesInFlight)];
            draw(f, o.width, o.height, static_cast<int>(i));
            push(recorder, f);
            pushed.fetch_add(1);
            std::this_thread::sleep_until(begin + (i + 1) * period);
        }
    });
    auto report = [&](const std::string& file, long frameCount, Clock::time_point from,
                      Clock::time_point to) {
        if (o.record) {
            std::printf("file %s: %ld frames in %.3f s\n", file.c_str(), frameCount,
                        std::chrono::duration<double>(to - from).count());
        }
    };
    auto fileBegan = begin;
    long framesBefore = 0;
    std::string file = o.out;
    if (o.record && !o.loopOut.empty()) {
        std::this_thread::sleep_until(begin + (total / 2) * period);
        recorder.setFileName(o.loopOut.c_str());
        const auto loopBegan = Clock::now();
        const long atLoop = pushed.load();
        recorder.loop();
        report(file, atLoop, fileBegan, loopBegan);
        fileBegan = Clock::now();
        framesBefore = pushed.load();
        file = o.loopOut;
    }
    camera.join();
    report(file, pushed.load() - framesBefore, fileBegan, Clock::now());
    int streamed = 0;
    if (o.record) {
        recorder.stop();
        recorder.destroy();
    }
    recorder.stopP2P();
    if (stream) {
        streamed = stream->frames();
    }
    std::printf("pushed %ld frames, streamed %d frames\n", total, streamed);
    frames.clear();
    plat::close(ion);
    return 0;
}
