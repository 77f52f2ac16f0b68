// The recording path against bare x264 on the same camera frames: the
// product's encoder wrapper on the simulated kit, the encoded-frame queue
// and the AVI writer, frame by frame as the camera and video threads run
// them, against libx264 called directly with the recording's settings.
// fdatasync is timed apart (the link wraps plat::fdatasync).
#include "cameraframes.h"
#include "floorreport.h"

#include "core/cedarxutil.h"
#include "core/gdata.h"

#include "mediaprobe.h"
#include "testroot.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

extern "C" {
#include <x264.h>
}

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kFrames = 30; // one second of camera frames

using Clock = std::chrono::steady_clock;

double g_syncSeconds = 0;

GData* g_data = nullptr;
bench::Frames* g_frames = nullptr;

// libx264 as the simulated kit sets it up for the recording's parameters
// (High profile, level 3.1, CABAC, QP 15..45, 10 frames/s given, 3 Mbit/s,
// a key frame every 30, no B frames, one thread).
x264_t* openBareX264()
{
    x264_param_t p;
    if (x264_param_default_preset(&p, "ultrafast", "zerolatency") != 0) {
        return nullptr;
    }
    p.i_log_level = X264_LOG_ERROR;
    p.i_threads = 1;
    p.i_width = kWidth;
    p.i_height = kHeight;
    p.i_csp = X264_CSP_NV12;
    p.i_fps_num = 10;
    p.i_fps_den = 1;
    p.i_level_idc = 31;
    p.i_keyint_max = 30;
    p.i_keyint_min = 30;
    p.i_scenecut_threshold = 0;
    p.i_bframe = 0;
    p.b_cabac = 1;
    p.analyse.b_transform_8x8 = 1;
    p.rc.i_rc_method = X264_RC_ABR;
    p.rc.i_bitrate = 3145728 / 1000;
    p.rc.i_vbv_max_bitrate = p.rc.i_bitrate;
    p.rc.i_vbv_buffer_size = p.rc.i_bitrate;
    p.rc.i_qp_min = 15;
    p.rc.i_qp_max = 45;
    p.b_repeat_headers = 0;
    p.b_annexb = 1;
    if (x264_param_apply_profile(&p, "high") != 0) {
        return nullptr;
    }
    return x264_encoder_open(&p);
}

void Encode_x264(benchmark::State& state)
{
    double bytes = 0;
    // NOLINTNEXTLINE(clang-analyzer-deadcode.DeadStores): the loop variable only counts runs
    for (auto _ : state) {
        const auto t0 = Clock::now();
        x264_t* x = openBareX264();
        if (x == nullptr) {
            state.SkipWithError("x264 refused the settings");
            return;
        }
        x264_nal_t* nals = nullptr;
        int count = 0;
        x264_encoder_headers(x, &nals, &count);
        bytes = 0;
        int64_t pts = 0;
        for (const auto& picture : *g_frames) {
            x264_picture_t in;
            x264_picture_init(&in);
            in.img.i_csp = X264_CSP_NV12;
            in.img.i_plane = 2;
            in.img.plane[0] = picture->vir;
            in.img.plane[1] = picture->vir + static_cast<size_t>(kWidth) * kHeight;
            in.img.i_stride[0] = kWidth;
            in.img.i_stride[1] = kWidth;
            in.i_pts = pts++;
            x264_picture_t out;
            const int n = x264_encoder_encode(x, &nals, &count, &in, &out);
            bytes += n > 0 ? n : 0;
            benchmark::DoNotOptimize(nals);
        }
        x264_encoder_close(x);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    }
    state.counters["bytes_per_frame"] = bytes / kFrames;
}

void Encode_ProductPath(benchmark::State& state)
{
    GData& d = *g_data;
    cedarxutil* encoder = d.m_pCedarxUtil;
    double syncPerRun = 0;
    double bytes = 0;
    int framesIn = 0;
    // NOLINTNEXTLINE(clang-analyzer-deadcode.DeadStores): the loop variable only counts runs
    for (auto _ : state) {
        const double syncBefore = g_syncSeconds;
        const auto t0 = Clock::now();
        d.AVIFileOpen();
        d.H264Emptyqueue();
        encoder->StartH264CedarX();
        framesIn = 0;
        bytes = 0;
        for (const auto& picture : *g_frames) {
            d.m_pFrameVir = picture->vir;
            d.m_pFramePhy = picture->phys();
            if (d.RAW2H264() == 1 && d.H264Enqueue() == 1) {
                ++framesIn;
                bytes += d.m_nH264Size;
            }
            if (d.H264Dequeue() != 0) {
                d.AVIFileWrite();
            }
        }
        encoder->CloseCedarX();
        d.AVIFileClose();
        const double sync = g_syncSeconds - syncBefore;
        syncPerRun = sync;
        // The goal counts the work without the writes to the storage; the
        // sync is reported apart.
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count() - sync);
    }
    const QString avi = QString::fromStdString(testroot::host("/tmp/pupil_video.avi"));
    state.counters["frames_in"] = framesIn;
    state.counters["samples_out"] = mediaprobe::countedPackets(avi);
    state.counters["sync_ms_per_frame"] = syncPerRun * 1e3 / kFrames;
    state.counters["bytes_per_frame"] = bytes / kFrames;
}

void registerCases()
{
    for (auto* b : {benchmark::RegisterBenchmark("Encode/x264", Encode_x264),
                    benchmark::RegisterBenchmark("Encode/product_path", Encode_ProductPath)}) {
        b->UseManualTime()->Iterations(2)->Repetitions(11)->Unit(benchmark::kMillisecond);
    }
}

bool framesAllArrived(const bench::Results& r, std::string* note)
{
    const auto& c = r.at("Encode/product_path").counters;
    const auto& floor = r.at("Encode/x264").counters;
    char text[96];
    std::snprintf(text, sizeof text, "%.3f ms per frame, not in the figure",
                  c.at("sync_ms_per_frame"));
    *note += bench::noteLine("fdatasync", text);
    std::snprintf(text, sizeof text, "%.0f in, %.0f out", c.at("frames_in"), c.at("samples_out"));
    *note += bench::noteLine("frames (encoded in, AVI samples out)", text);
    std::snprintf(text, sizeof text, "%.0f product, %.0f bare", c.at("bytes_per_frame"),
                  floor.at("bytes_per_frame"));
    *note += bench::noteLine("bytes per frame", text);
    return c.at("frames_in") == kFrames && c.at("samples_out") == c.at("frames_in");
}

} // namespace

// The linker's --wrap names are reserved identifiers by construction.
// NOLINTBEGIN(bugprone-reserved-identifier)
extern "C" {
int __real__ZN4plat9fdatasyncEi(int fd);
// plat::fdatasync, timed.
int __wrap__ZN4plat9fdatasyncEi(int fd)
{
    const auto t0 = Clock::now();
    const int rc = __real__ZN4plat9fdatasyncEi(fd);
    g_syncSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
    return rc;
}
}
// NOLINTEND(bugprone-reserved-identifier)

int main(int argc, char** argv)
{
    g_data = new GData;
    g_frames = new bench::Frames(bench::captureCameraFrames(*g_data, kFrames));
    if (g_frames->empty() || g_data->m_pCedarxUtil == nullptr) {
        return 1;
    }
    registerCases();
    return bench::runWithGoals(
        argc, argv,
        {{"encode, queue and AVI write at most 1.2x bare x264 on the same frames",
          "Encode/product_path", "Encode/x264", 1.2, framesAllArrived}});
}
