#include "StreamingCamera.h"

#include "Log.h"

#include <chrono>
#include <cstring>

namespace pexa {

namespace {
constexpr auto kFetchPause = std::chrono::milliseconds(10);
} // namespace

StreamingCamera::StreamingCamera() = default;

StreamingCamera::~StreamingCamera()
{
    mEncoding.store(false);
    if (mThread.joinable()) {
        mThread.join();
    }
    mEncoder.close();
}

int StreamingCamera::setOnH264DataListener(OnH264DataListener* listener)
{
    mListener = listener;
    return 0;
}

void StreamingCamera::setParam(int srcWidth, int srcHeight, int dstWidth, int dstHeight,
                               int frameRate, int bitRate)
{
    mParams = EncoderParams{srcWidth, srcHeight, dstWidth, dstHeight, frameRate, bitRate};
    PEXA_LOGI("set rec param finished. src w is [%d], src h is [%d], dst w is [%d], dst h is "
              "[%d], fps is [%d], bitrate is [%d]\n",
              srcWidth, srcHeight, dstWidth, dstHeight, frameRate, bitRate);
}

int StreamingCamera::start()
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
    mEncoder.parameterSets(true);
    mReadyToClose.store(false);
    mEncoding.store(true);
    mThread = std::thread(&StreamingCamera::streamingThread, this);
    return 0;
}

int StreamingCamera::onData(void* frame)
{
    if (mEncoding.load()) {
        encodeOneFrame(frame);
    }
    return 1;
}

int StreamingCamera::encodeOneFrame(void* frame)
{
    return mEncoder.encode(frame);
}

int StreamingCamera::stop()
{
    mEncoding.store(false);
    return 0;
}

void StreamingCamera::streamingThread()
{
    VencOutputBuffer out;
    while (mEncoding.load()) {
        std::this_thread::sleep_for(kFetchPause);
        if (!mEncoder.fetch(&out)) {
            continue;
        }
        if (mListener) {
            const VencHeaderData header = mEncoder.parameterSets(false);
            OutputBuffer buffer;
            std::memset(&buffer, 0, sizeof buffer);
            buffer.size0 = out.nSize0;
            buffer.size1 = out.nSize1;
            buffer.data0 = out.pData0;
            buffer.data1 = out.pData1;
            buffer.spsPps = header.pBuffer;
            buffer.spsPpsLength = static_cast<uint32_t>(header.nLength);
            mListener->onH264Data(&buffer);
        }
        mEncoder.release(&out);
    }
    while (mEncoder.fetch(&out)) {
        mEncoder.release(&out);
        std::this_thread::sleep_for(kFetchPause);
    }
    PEXA_LOGI("streamingThread exit.\n");
    mReadyToClose.store(true); // last touch of this object by the thread
}

} // namespace pexa
