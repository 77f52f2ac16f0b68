#include "RecorderCamera.h"

#include "Log.h"
#include "MuxerMP4.h"

#include <chrono>
#include <cstdlib>

namespace pexa {

namespace {
constexpr auto kFetchPause = std::chrono::milliseconds(10);
constexpr EncoderParams kDefaults{1920, 1080, 1920, 1080, 30, 0x600000};
} // namespace

RecorderCamera::RecorderCamera(MuxerMP4* muxer) : CameraEncoder(kDefaults), mMuxer(muxer) {}

RecorderCamera::~RecorderCamera()
{
    halt();
}

int RecorderCamera::stop()
{
    mPause.store(false);
    return CameraEncoder::stop();
}

void RecorderCamera::encoderReady(const VencHeaderData& parameterSets)
{
    queueParameterSets(parameterSets);
}

void RecorderCamera::queueParameterSets(const VencHeaderData& parameterSets)
{
    if (mMuxer && parameterSets.pBuffer && parameterSets.nLength > 0) {
        mMuxer->push(
            muxer_data{parameterSets.pBuffer, parameterSets.nLength, kMuxerParameterSets, 0});
    }
}

int RecorderCamera::onLoopRecord()
{
    // A new file must begin with a key frame: a fresh encoder gives one with
    // its next frame, where the running one would go on mid-way.
    if (encoding()) {
        mEncoder.restart();
    }
    queueParameterSets(mEncoder.parameterSets(true));
    return 1;
}

void RecorderCamera::popThread()
{
    using Clock = std::chrono::steady_clock;
    auto previous = Clock::now();
    while (encoding()) {
        std::this_thread::sleep_for(kFetchPause);
        // One frame is one sample, also when it wrapped round the ring.
        size_t size = 0;
        void* block = mEncoder.copyFrame(&size);
        if (!block) {
            continue;
        }
        const auto now = Clock::now();
        const int64_t delta =
            std::chrono::duration_cast<std::chrono::microseconds>(now - previous).count();
        previous = now;
        if (mMuxer) {
            mMuxer->push(muxer_data{block, static_cast<int32_t>(size), kMuxerVideo, delta});
        } else {
            std::free(block);
        }
    }
    VencOutputBuffer out;
    PEXA_LOGI("[tobrin] a------------------\n");
    while (mEncoder.fetch(&out)) {
        PEXA_LOGI("[tobrin] b------------------\n");
        mEncoder.release(&out);
        std::this_thread::sleep_for(kFetchPause);
    }
    PEXA_LOGI("popThread exit.\n");
}

} // namespace pexa
