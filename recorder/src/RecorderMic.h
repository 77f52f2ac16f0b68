#pragma once
// Captures the board's microphone on a thread of its own and hands every
// buffer of 16-bit PCM to the muxer, which encodes it as A-law.

#include "AudioFormat.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

namespace pexa {

class MuxerMP4;

class RecorderMic {
public:
    explicit RecorderMic(MuxerMP4* muxer);
    ~RecorderMic();
    RecorderMic(const RecorderMic&) = delete;
    RecorderMic& operator=(const RecorderMic&) = delete;

    int start();
    int stop();
    bool isReadyToClose() const { return mReadyToClose.load(); }
    void setPause(bool pause) { mPause = pause; }
    void onData(void*) {}
    int onLoopRecord() { return 0; }

    // Frames captured by the last run.
    uint32_t capturedFrames() const { return mFrames.load(); }

    // The ALSA name of a card and device.
    static std::string deviceName(uint32_t card, uint32_t device);

private:
    void capture();
    uint32_t CaptureSample(uint32_t card, uint32_t device, uint32_t channels, uint32_t rate,
                           uint32_t bits, uint32_t periodSize, uint32_t periodCount);

    MuxerMP4* mMuxer;
    uint32_t mCard = 0;
    uint32_t mDevice = 0;
    uint32_t mChannels = kMicChannels;
    uint32_t mRate = kMicRate;
    int32_t mBits = kMicBits;
    std::atomic<uint32_t> mFrames{0};
    uint32_t mPeriodSize = 1024;
    int32_t mPeriodCount = 4;
    int32_t mBufferSize = 0;
    std::atomic<bool> mCapturing{false};
    std::atomic<bool> mReadyToClose{true};
    std::atomic<bool> mPause{false};
    std::thread mThread;
};

} // namespace pexa
