#include "StreamingCamera.h"

#include "Log.h"

#include <chrono>
#include <cstring>

namespace pexa {

namespace {
constexpr auto kFetchPause = std::chrono::milliseconds(10);
constexpr EncoderParams kDefaults{1920, 1080, 960, 540, 30, 0x100000};
} // namespace

StreamingCamera::StreamingCamera() : CameraEncoder(kDefaults) {}

StreamingCamera::~StreamingCamera()
{
    halt();
}

int StreamingCamera::setOnH264DataListener(OnH264DataListener* listener)
{
    mListener = listener;
    return 0;
}

void StreamingCamera::streamingThread()
{
    VencOutputBuffer out;
    while (encoding()) {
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
}

} // namespace pexa
