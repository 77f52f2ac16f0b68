#include "RecorderMic.h"

#include "AlsaCapture.h"
#include "Log.h"
#include "MuxerMP4.h"

#include <chrono>
#include <cstdlib>
#include <string>

namespace pexa {

namespace {
constexpr auto kReadPause = std::chrono::milliseconds(5);
} // namespace

RecorderMic::RecorderMic(MuxerMP4* muxer) : mMuxer(muxer) {}

RecorderMic::~RecorderMic()
{
    mCapturing.store(false);
    if (mThread.joinable()) {
        mThread.join();
    }
}

std::string RecorderMic::deviceName(uint32_t card, uint32_t device)
{
    return "hw:" + std::to_string(card) + "," + std::to_string(device);
}

int RecorderMic::start()
{
    if (mThread.joinable()) {
        if (!mReadyToClose.load()) {
            return 0; // already capturing
        }
        mThread.join();
    }
    // Cleared before the thread exists, so that nobody frees this object
    // under a thread that has not begun yet.
    mReadyToClose.store(false);
    mCapturing.store(true);
    mThread = std::thread(&RecorderMic::capture, this);
    return 0;
}

int RecorderMic::stop()
{
    mCapturing.store(false);
    mPause.store(false);
    PEXA_LOGI("audio recorder over\n");
    return 0;
}

void RecorderMic::capture()
{
    mFrames.store(CaptureSample(mCard, mDevice, mChannels, mRate, static_cast<uint32_t>(mBits),
                                mPeriodSize, static_cast<uint32_t>(mPeriodCount)));
    PEXA_LOGI("capture %d frames\n", static_cast<int>(mFrames.load()));
    mReadyToClose.store(true); // last touch of this object by the thread
}

uint32_t RecorderMic::CaptureSample(uint32_t card, uint32_t device, uint32_t channels,
                                    uint32_t rate, uint32_t bits, uint32_t periodSize,
                                    uint32_t periodCount)
{
    AlsaCapture pcm;
    std::string error;
    if (!pcm.open(deviceName(card, device), channels, rate, static_cast<int>(bits), periodSize,
                  periodCount, &error)) {
        PEXA_LOGI("open PCM device failed\n");
        PEXA_LOGI("%s: %s\n", deviceName(card, device).c_str(), error.c_str());
        return 0;
    }
    // As many bytes per read as the driver has frames in its buffer: one
    // period of the default configuration.
    mBufferSize = static_cast<int32_t>(pcm.bufferFrames());
    PEXA_LOGI("capturing sound: %u channels, %u hz, %u bits\n", channels, rate, bits);

    const size_t frameBytes = pcm.frameBytes();
    const size_t framesPerRead = static_cast<size_t>(mBufferSize) / frameBytes;
    uint64_t totalBytes = 0;
    auto previous = std::chrono::steady_clock::now();
    while (mCapturing.load() && framesPerRead > 0) {
        void* buffer = std::malloc(framesPerRead * frameBytes);
        if (!buffer) {
            break;
        }
        const long got = pcm.read(buffer, framesPerRead, &error);
        if (got <= 0) {
            std::free(buffer); // no sound was read: nothing is written
            PEXA_LOGI("audio read failed, capture ends: %s\n", error.c_str());
            break;
        }
        const auto now = std::chrono::steady_clock::now();
        const int32_t bytes = static_cast<int32_t>(static_cast<size_t>(got) * frameBytes);
        muxer_data data{
            buffer, bytes, kMuxerPcm,
            std::chrono::duration_cast<std::chrono::microseconds>(now - previous).count()};
        previous = now;
        if (mMuxer) {
            mMuxer->push(data); // the muxer owns the buffer from here on
        } else {
            std::free(buffer);
        }
        totalBytes += static_cast<uint64_t>(bytes);
        std::this_thread::sleep_for(kReadPause);
    }
    pcm.close();
    return static_cast<uint32_t>(totalBytes / frameBytes);
}

} // namespace pexa
