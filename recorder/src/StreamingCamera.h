#pragma once
// The live-stream encoder: encodes the host's frames and hands every
// encoded frame, with the stream's parameter sets, to its listener on its
// own thread.

#include "HwEncoder.h"
#include "OutputBuffer.h"

#include <atomic>
#include <thread>

namespace pexa {

class StreamingCamera {
public:
    StreamingCamera();
    ~StreamingCamera();
    StreamingCamera(const StreamingCamera&) = delete;
    StreamingCamera& operator=(const StreamingCamera&) = delete;

    int setOnH264DataListener(OnH264DataListener* listener);
    void setParam(int srcWidth, int srcHeight, int dstWidth, int dstHeight, int frameRate,
                  int bitRate);
    int start();
    int onData(void* frame);
    int encodeOneFrame(void* frame);
    int stop();
    bool isReadyToClose() const { return mReadyToClose.load(); }

private:
    void streamingThread();

    HwEncoder mEncoder;
    std::atomic<bool> mEncoding{false};
    OnH264DataListener* mListener = nullptr;
    EncoderParams mParams{1920, 1080, 960, 540, 30, 0x100000};
    std::atomic<bool> mReadyToClose{true};
    std::thread mThread;
};

} // namespace pexa
