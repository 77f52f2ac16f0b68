#include "HwEncoder.h"

#include "Log.h"

#include <cstdlib>
#include <cstring>

namespace pexa {

namespace {

constexpr int32_t kProfileMain = 77;
constexpr int32_t kLevel31 = 31;
constexpr int32_t kMaxQp = 40;
constexpr int32_t kMinQp = 10;
constexpr int32_t kCropWord = 240;

// Indexes this system passes with the value 0, as the chip's library wants.
constexpr uint32_t kZeroIndexes[] = {3, 4, 0x12};

// Word positions in the host's frame record.
constexpr int kFrameLumaWord = 0;
constexpr int kFrameChromaWord = 2;

} // namespace

HwEncoder::~HwEncoder()
{
    close();
}

int HwEncoder::open(const EncoderParams& p)
{
    std::lock_guard<std::mutex> lock(mMutex);
    std::memset(&mBaseConfig, 0, sizeof mBaseConfig);
    mH264Param = VencH264Param{kProfileMain, kLevel31,  1,           kMaxQp, kMinQp,
                               p.frameRate,  p.bitRate, p.frameRate, 0};

    if (!mMemOps) {
        mMemOps = MemAdapterGetOpsS();
        if (!mMemOps) {
            PEXA_LOGE("MemAdapterGetOpsS failed\n\n");
            return -1;
        }
        if (CdcMemOpen(mMemOps) < 0) {
            PEXA_LOGE("memory adapter did not open\n");
        }
    }

    mBaseConfig.nInputWidth = static_cast<uint32_t>(p.srcWidth);
    mBaseConfig.nInputHeight = static_cast<uint32_t>(p.srcHeight);
    mBaseConfig.nDstWidth = static_cast<uint32_t>(p.dstWidth);
    mBaseConfig.nDstHeight = static_cast<uint32_t>(p.dstHeight);
    mBaseConfig.nStride = static_cast<uint32_t>(p.srcWidth);
    mBaseConfig.eInputFormat = VENC_PIXEL_YVU420SP;
    mBaseConfig.memops = mMemOps;

    if (!mEncoder && !createEncoder()) {
        return -1;
    }
    return 0;
}

bool HwEncoder::createEncoder()
{
    mEncoder = VideoEncCreate(VENC_CODEC_H264);
    if (!mEncoder) {
        PEXA_LOGE("VideoEncCreate failed\n");
        return false;
    }
    VideoEncSetParameter(mEncoder, VENC_IndexParamH264Param, &mH264Param);
    for (uint32_t index : kZeroIndexes) {
        int32_t zero = 0;
        VideoEncSetParameter(mEncoder, index, &zero);
    }
    if (VideoEncInit(mEncoder, &mBaseConfig) < 0) {
        PEXA_LOGE("VideoEncInit failed\n");
    }
    return true;
}

int HwEncoder::restart()
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mEncoder) {
        return -1;
    }
    VideoEncDestroy(mEncoder);
    mEncoder = nullptr;
    return createEncoder() ? 0 : -1;
}

VencHeaderData HwEncoder::parameterSets(bool log)
{
    std::lock_guard<std::mutex> lock(mMutex);
    VencHeaderData header{};
    if (!mEncoder || VideoEncGetParameter(mEncoder, VENC_IndexParamH264SPSPPS, &header) < 0 ||
        !header.pBuffer || header.nLength < 0) {
        return VencHeaderData{};
    }
    if (log) {
        for (int32_t i = 0; i < header.nLength; ++i) {
            PEXA_LOGI("the sps_pps :%02x\n\n", header.pBuffer[i]);
        }
    }
    return header;
}

int HwEncoder::encode(const void* frameRecord)
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mEncoder || !frameRecord) {
        return -1;
    }
    const auto* words = static_cast<const uint32_t*>(frameRecord);
    VencInputBuffer input;
    std::memset(&input, 0, sizeof input);
    input.pAddrPhyY = words[kFrameLumaWord];
    input.pAddrPhyC = words[kFrameChromaWord];
    input.nCropLeft = kCropWord;
    input.nCropTop = kCropWord;
    input.nCropWidth = kCropWord;
    input.nCropHeight = kCropWord;
    AddOneInputBuffer(mEncoder, &input);
    if (VideoEncodeOneFrame(mEncoder) != 0) {
        return -1;
    }
    AlreadyUsedInputBuffer(mEncoder, &input);
    return 0;
}

bool HwEncoder::fetch(VencOutputBuffer* out)
{
    std::memset(out, 0, sizeof *out);
    std::lock_guard<std::mutex> lock(mMutex);
    return mEncoder && GetOneBitstreamFrame(mEncoder, out) == 0;
}

void* HwEncoder::copyFrame(size_t* size)
{
    *size = 0;
    std::lock_guard<std::mutex> lock(mMutex);
    VencOutputBuffer out;
    std::memset(&out, 0, sizeof out);
    if (!mEncoder || GetOneBitstreamFrame(mEncoder, &out) != 0) {
        return nullptr;
    }
    const size_t bytes = static_cast<size_t>(out.nSize0) + out.nSize1;
    void* block = bytes ? std::malloc(bytes) : nullptr;
    if (block) {
        std::memcpy(block, out.pData0, out.nSize0);
        if (out.nSize1) {
            std::memcpy(static_cast<char*>(block) + out.nSize0, out.pData1, out.nSize1);
        }
        *size = bytes;
    }
    FreeOneBitStreamFrame(mEncoder, &out);
    return block;
}

void HwEncoder::release(VencOutputBuffer* out)
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (mEncoder) {
        FreeOneBitStreamFrame(mEncoder, out);
    }
}

void HwEncoder::close()
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (mEncoder) {
        VideoEncDestroy(mEncoder);
    }
    mEncoder = nullptr;
    if (mMemOps) {
        CdcMemClose(mMemOps);
    }
    mMemOps = nullptr;
}

} // namespace pexa
