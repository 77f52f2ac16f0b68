#include "CameraEncoder.h"

#include "Log.h"

namespace pexa {

CameraEncoder::CameraEncoder(const EncoderParams& defaults)
    : mSrcWidth(defaults.srcWidth), mSrcHeight(defaults.srcHeight), mDstWidth(defaults.dstWidth),
      mDstHeight(defaults.dstHeight), mFrameRate(defaults.frameRate), mBitRate(defaults.bitRate)
{
}

CameraEncoder::~CameraEncoder()
{
    halt();
    mEncoder.close();
}

void CameraEncoder::halt()
{
    mEncoding.store(false);
    if (mThread.joinable()) {
        mThread.join();
    }
}

void CameraEncoder::setParam(int srcWidth, int srcHeight, int dstWidth, int dstHeight,
                             int frameRate, int bitRate)
{
    mSrcWidth = srcWidth;
    mSrcHeight = srcHeight;
    mDstWidth = dstWidth;
    mDstHeight = dstHeight;
    mFrameRate = frameRate;
    mBitRate = bitRate;
    PEXA_LOGI("set rec param finished. src w is [%d], src h is [%d], dst w is [%d], dst h is "
              "[%d], fps is [%d], bitrate is [%d]\n",
              srcWidth, srcHeight, dstWidth, dstHeight, frameRate, bitRate);
}

int CameraEncoder::start()
{
    if (mThread.joinable()) {
        if (!mReadyToClose.load()) {
            return 0; // already encoding
        }
        mThread.join();
    }
    if (mEncoder.open(EncoderParams{mSrcWidth, mSrcHeight, mDstWidth, mDstHeight, mFrameRate,
                                    mBitRate}) < 0) {
        return -1;
    }
    encoderReady(mEncoder.parameterSets(true));
    // Cleared before the thread exists, so that nobody frees this object
    // under a thread that has not begun yet.
    mReadyToClose.store(false);
    mEncoding.store(true);
    mThread = std::thread(&CameraEncoder::run, this);
    return 0;
}

void CameraEncoder::run()
{
    pollBitstream();
    mReadyToClose.store(true); // last touch of this object by the thread
}

int CameraEncoder::onData(void* frame)
{
    if (mEncoding.load()) {
        encodeOneFrame(frame);
    }
    return 1;
}

int CameraEncoder::encodeOneFrame(void* frame)
{
    return mEncoder.encode(frame);
}

int CameraEncoder::stop()
{
    mEncoding.store(false);
    return 0;
}

} // namespace pexa
