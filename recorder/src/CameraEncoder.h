#pragma once
// What the recording and the streaming encoder share: one session of the
// chip's encoder with its parameters, the host's frames encoded by physical
// address, and a polling thread that collects the bitstream. Each encoder
// says what is done with the parameter sets once the encoder is set up and
// what its thread does with the bitstream.

#include "HwEncoder.h"

#include <atomic>
#include <thread>

namespace pexa {

class CameraEncoder {
public:
    CameraEncoder(const CameraEncoder&) = delete;
    CameraEncoder& operator=(const CameraEncoder&) = delete;

    // Stores the six values and logs them.
    void setParam(int srcWidth, int srcHeight, int dstWidth, int dstHeight, int frameRate,
                  int bitRate);
    // 0 once the encoder is set up and the thread runs; -1 when the memory
    // adapter is missing (no thread then).
    int start();
    // Encodes the frame while encoding; 1.
    int onData(void* frame);
    // 0, or -1 when the encoder fails the frame.
    int encodeOneFrame(void* frame);
    // Frames are refused from now on; the thread drains the encoder and ends. 0.
    virtual int stop();
    bool isReadyToClose() const { return mReadyToClose.load(); }

protected:
    explicit CameraEncoder(const EncoderParams& defaults);
    // Each encoder calls halt() first in its own destructor, since its thread
    // uses the encoder's members.
    virtual ~CameraEncoder();

    // The encoder is set up and its parameter sets (logged byte by byte) are
    // known; the thread starts next.
    virtual void encoderReady(const VencHeaderData& parameterSets) = 0;
    // The thread's body: polls while encoding() holds, then drains what is left.
    virtual void pollBitstream() = 0;

    bool encoding() const { return mEncoding.load(); }
    // Ends the thread and waits for it.
    void halt();

    HwEncoder mEncoder;

private:
    void run();

    std::atomic<bool> mEncoding{false};
    int mSrcWidth;
    int mSrcHeight;
    int mDstWidth;
    int mDstHeight;
    int mFrameRate;
    int mBitRate;
    std::atomic<bool> mReadyToClose{true};
    std::thread mThread;
};

} // namespace pexa
