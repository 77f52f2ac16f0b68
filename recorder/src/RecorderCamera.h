#pragma once
// The recording encoder: encodes the host's frames and feeds the MP4
// muxer with the stream's parameter sets at the start of every file and
// then one sample per encoded frame.

#include "HwEncoder.h"

#include <atomic>
#include <thread>

namespace pexa {

class MuxerMP4;

class RecorderCamera {
public:
    explicit RecorderCamera(MuxerMP4* muxer);
    ~RecorderCamera();
    RecorderCamera(const RecorderCamera&) = delete;
    RecorderCamera& operator=(const RecorderCamera&) = delete;

    void setParam(int srcWidth, int srcHeight, int dstWidth, int dstHeight, int frameRate,
                  int bitRate);
    int start();
    int onData(void* frame);
    int encodeOneFrame(void* frame);
    int stop();
    bool isReadyToClose() const { return mReadyToClose.load(); }
    int onLoopRecord();
    void setPause(bool pause) { mPause = pause; }

private:
    void popThread();
    void queueParameterSets();

    MuxerMP4* mMuxer;
    HwEncoder mEncoder;
    std::atomic<bool> mEncoding{false};
    EncoderParams mParams{1920, 1080, 1920, 1080, 30, 0x600000};
    std::atomic<bool> mReadyToClose{true};
    std::atomic<bool> mPause{false};
    std::thread mThread;
};

} // namespace pexa
