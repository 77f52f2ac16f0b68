#include "RecorderCamera.h"

#include "Log.h"
#include "MuxerMP4.h"

#include <chrono>
#include <cstdlib>
#include <cstring>

namespace pexa {

namespace {
constexpr auto kFetchPause = std::chrono::milliseconds(10);
} // namespace

RecorderCamera::RecorderCamera(MuxerMP4* muxer) : mMuxer(muxer) {}

RecorderCamera::~RecorderCamera()
{
    mEncoding.store(false);
    if (mThread.joinable()) {
        mThread.join();
    }
    mEncoder.close();
}

void RecorderCamera::setParam(int srcWidth, int srcHeight, int dstWidth, int dstHeight,
                              int frameRate, int bitRate)
{
    mParams = EncoderParams{srcWidth, srcHeight, dstWidth, dstHeight, frameRate, bitRate};
    PEXA_LOGI("set rec param finished. src w is [%d], src h is [%d], dst w is [%d], dst h is "
              "[%d], fps is [%d], bitrate is [%d]\n",
              srcWidth, srcHeight, dstWidth, dstHeight, frameRate, bitRate);
}

int RecorderCamera::start()
{
    if (mThread.joinable()) {
        if (!mReadyToClose.load()) {
            return 0; // already encoding
        }
        mThread.join();
    }
    if (mEncoder.open(mParams) < 0) {
        return -1;
    }
    queueParameterSets();
    // Cleared before the thread exists, so that nobody frees this object
    // under a thread that has not begun yet.
    mReadyToClose.store(false);
    mEncoding.store(true);
    mThread = std::thread(&RecorderCamera::popThread, this);
    return 0;
}

void RecorderCamera::queueParameterSets()
{
    const VencHeaderData header = mEncoder.parameterSets(true);
    if (mMuxer && header.pBuffer && header.nLength > 0) {
        mMuxer->push(muxer_data{header.pBuffer, header.nLength, kMuxerParameterSets, 0});
    }
}

int RecorderCamera::onData(void* frame)
{
    if (mEncoding.load()) {
        encodeOneFrame(frame);
    }
    return 1;
}

int RecorderCamera::encodeOneFrame(void* frame)
{
    return mEncoder.encode(frame);
}

int RecorderCamera::stop()
{
    mEncoding.store(false);
    mPause.store(false);
    return 0;
}

int RecorderCamera::onLoopRecord()
{
    // A new file must begin with a key frame: a fresh encoder gives one with
    // its next frame, where the running one would go on mid-way.
    if (mEncoding.load()) {
        mEncoder.restart();
    }
    queueParameterSets();
    return 1;
}

void RecorderCamera::popThread()
{
    using Clock = std::chrono::steady_clock;
    auto previous = Clock::now();
    while (mEncoding.load()) {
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
    mReadyToClose.store(true); // last touch of this object by the thread
}

} // namespace pexa
