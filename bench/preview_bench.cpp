// The camera page's preview conversion against one copy of the frame's
// luminance plane, and the allocations it makes per frame (none allowed).
#include "alloccount.h"
#include "cameraframes.h"
#include "floorreport.h"

#include "core/gdata.h"
#include "core/ionalloc.h"

#include "testroot.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

GData* g_data = nullptr;
bench::Frames* g_frames = nullptr;

// The preview of one frame and its two measures, worked out the plain way
// (every step-th pixel of every step-th row; each pixel from the second
// row's second on against the one a row up and a column left), to hold the
// measured conversion's last picture against.
bool previewIsRight(const GData& d, const unsigned char* frame, std::string* why)
{
    const auto W = static_cast<unsigned>(d.m_nCaptureWidth);
    const auto w = static_cast<unsigned>(d.m_nPreviewWidth);
    const auto h = static_cast<unsigned>(d.m_nPreviewHeight);
    const unsigned step = W / w;
    std::vector<unsigned char> want(static_cast<size_t>(w) * h);
    for (unsigned i = 0; i < h; ++i) {
        for (unsigned j = 0; j < w; ++j) {
            want[static_cast<size_t>(i) * w + j] =
                frame[static_cast<size_t>(i) * step * W + static_cast<size_t>(j) * step];
        }
    }
    uint32_t count = 0;
    uint32_t brightness = 0;
    uint32_t sharpness = 0;
    for (size_t k = w + 1; k < want.size(); ++k) {
        const int diff = static_cast<int>(want[k - w - 1]) - static_cast<int>(want[k]);
        ++count;
        brightness += want[k];
        sharpness += static_cast<uint32_t>(diff * diff);
    }
    if (d.m_pPreviewBuffer == nullptr ||
        std::memcmp(d.m_pPreviewBuffer, want.data(), want.size()) != 0) {
        *why = "the preview is not the frame's picture";
        return false;
    }
    if (count == 0 || d.m_nBrightness != static_cast<int>(brightness / count) ||
        d.m_nSharpness != static_cast<int>(sharpness / count)) {
        *why = "brightness or sharpness is not the picture's";
        return false;
    }
    return true;
}

void Preview_RAW2IMG(benchmark::State& state)
{
    GData& d = *g_data;
    if (disp_buf_vir == nullptr) {
        // RAW2IMG would return at once: nothing to time.
        state.SkipWithError("no display buffer: the conversion would not run");
        return;
    }
    size_t next = 0;
    const uint64_t before = bench::allocationCount();
    int64_t frames = 0;
    // NOLINTNEXTLINE(clang-analyzer-deadcode.DeadStores): the loop variable only counts runs
    for (auto _ : state) {
        d.m_pFrameVir = (*g_frames)[next]->vir;
        next = (next + 1) % g_frames->size();
        benchmark::DoNotOptimize(d.RAW2IMG());
        benchmark::ClobberMemory();
        ++frames;
    }
    const uint64_t allocations = bench::allocationCount() - before;
    std::string why;
    const size_t last = (next + g_frames->size() - 1) % g_frames->size();
    // The picture the screen reads is wiped first: a conversion that did
    // not run cannot leave the right one there.
    if (d.m_pPreviewBuffer != nullptr) {
        std::memset(d.m_pPreviewBuffer, 0,
                    static_cast<size_t>(d.m_nPreviewWidth) * d.m_nPreviewHeight);
    }
    d.m_pFrameVir = (*g_frames)[last]->vir;
    d.RAW2IMG();
    if (!previewIsRight(d, (*g_frames)[last]->vir, &why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    state.counters["allocs_per_frame"] =
        frames > 0 ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
    state.counters["allocs"] = static_cast<double>(allocations);
    state.counters["brightness"] = d.m_nBrightness.load();
}

void Preview_memcpyLuma(benchmark::State& state)
{
    const size_t plane = static_cast<size_t>(g_data->m_nCaptureWidth) * g_data->m_nCaptureHeight;
    std::vector<unsigned char> dst(plane);
    size_t next = 0;
    // NOLINTNEXTLINE(clang-analyzer-deadcode.DeadStores): the loop variable only counts runs
    for (auto _ : state) {
        std::memcpy(dst.data(), (*g_frames)[next]->vir, plane);
        next = (next + 1) % g_frames->size();
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
}

bool noAllocation(const bench::Results& r, std::string* note)
{
    const auto& c = r.at("Preview/RAW2IMG").counters;
    char text[96];
    std::snprintf(text, sizeof text, "%.0f in the last repetition (%.4f per frame)", c.at("allocs"),
                  c.at("allocs_per_frame"));
    *note += bench::noteLine("heap allocations", text);
    std::snprintf(text, sizeof text, "%.0f", c.at("brightness"));
    *note += bench::noteLine("brightness measured", text);
    return c.at("allocs") == 0;
}

} // namespace

int main(int argc, char** argv)
{
    g_data = new GData;
    // Frames that differ, as the camera gives them; more than the caches hold.
    g_frames = new bench::Frames(bench::captureCameraFrames(*g_data, 8));
    if (g_frames->empty()) {
        return 1;
    }
    for (auto* b : {benchmark::RegisterBenchmark("Preview/memcpy_luma", Preview_memcpyLuma),
                    benchmark::RegisterBenchmark("Preview/RAW2IMG", Preview_RAW2IMG)}) {
        b->Repetitions(7)->Unit(benchmark::kMicrosecond);
    }
    return bench::runWithGoals(
        argc, argv,
        {{"preview at most 1.5x one copy of the 1920x1080 luminance plane, no allocation per frame",
          "Preview/RAW2IMG", "Preview/memcpy_luma", 1.5, noAllocation}});
}
