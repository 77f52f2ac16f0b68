/*
 * Drives the hardware H.264 encoder and hands each camera frame back as one contiguous run of
 * stream bytes. A start opens the memory adapter, creates the encoder, sets its parameters and
 * then initialises it with the frame sizes. Each encode after that copies one finished frame into
 * the caller's buffer, until a close tears down encoder and adapter. One mutex guards the encoder
 * pointer and the buffer records shared by these steps, and a null pointer tells the other methods
 * that there is no encoder.
 */
#include "core/cedarxutil.h"

#include "core/ionalloc.h"

#include <QDateTime>
#include <QDebug>

#include <cstring>

namespace {

constexpr unsigned char kNeutralChroma = 128;
constexpr int kNalTypeIdr = 5;
constexpr int kStartCodeBytes = 4;

// Parameters of the recording encoder, in the order they are set. The
// meaning of the plain indexes is the library's; the values are passed as
// the device was tuned with.
constexpr int32_t kQpRange[3] = {0, 50, 55};   // 0x104
constexpr int32_t kIndex108[4] = {5, 0, 8, 5}; // 0x108
constexpr uint32_t kIndexQpRange = 0x104;
constexpr uint32_t kIndex3 = 3;
constexpr uint32_t kIndex108Id = 0x108;
constexpr uint32_t kIndex12 = 0x12;
constexpr uint32_t kIndex107 = 0x107;
constexpr uint32_t kIndexF = 0xF;
constexpr uint32_t kIndex205 = 0x205;
constexpr int32_t kValueF = 6963200;
constexpr int32_t kValue205 = 3686400;

constexpr VencH264Param kH264Param = {
    100,     // High profile
    31,      // level 3.1
    1,       // CABAC
    45,      // maximum QP
    15,      // minimum QP
    10,      // frame rate given to the encoder
    3145728, // bit rate, bit/s
    30,      // key-frame interval
    0,       // frame coding
};

void setInt(VideoEncoder* enc, uint32_t index, int32_t value)
{
    VideoEncSetParameter(enc, index, &value);
}

} // namespace

cedarxutil::cedarxutil(int srcWidth, int srcHeight, int dstWidth, int dstHeight)
    : m_nSrcWidth(srcWidth), m_nSrcHeight(srcHeight), m_nDstWidth(dstWidth), m_nDstHeight(dstHeight)
{
}

bool cedarxutil::started() const
{
    // Waits for a start, encode or close in progress; the answer can be outdated as soon as the
    // lock is released.
    const std::lock_guard<std::mutex> guard(m_lock);
    return m_pEncoder != nullptr;
}

int cedarxutil::StartH264CedarX()
{
    const std::lock_guard<std::mutex> guard(m_lock);
    m_baseConfig = {};
    m_pMemOps = MemAdapterGetOpsS();
    m_baseConfig.memops = m_pMemOps;
    if (m_pMemOps == nullptr) {
        qDebug("MemAdapterGetOpsS failed\n");
        return 0;
    }
    // On a repeated start without a close the adapter is still open, and the flag keeps it from
    // being opened twice.
    if (!m_bMemOpen) {
        CdcMemOpen(m_pMemOps);
        m_bMemOpen = true;
    }
    qDebug("CdcMemOpened\n");
    if (m_pEncoder != nullptr) {
        VideoEncDestroy(m_pEncoder); // a start without a close in between
    }
    m_pEncoder = VideoEncCreate(VENC_CODEC_H264);
    qDebug("VideoEncCreate\n");

    int32_t qpRange[3];
    std::memcpy(qpRange, kQpRange, sizeof qpRange);
    VideoEncSetParameter(m_pEncoder, kIndexQpRange, qpRange);
    m_h264Param = kH264Param;
    VideoEncSetParameter(m_pEncoder, VENC_IndexParamH264Param, &m_h264Param);
    setInt(m_pEncoder, kIndex3, 0);
    int32_t index108[4];
    std::memcpy(index108, kIndex108, sizeof index108);
    VideoEncSetParameter(m_pEncoder, kIndex108Id, index108);
    setInt(m_pEncoder, kIndex12, 0);
    setInt(m_pEncoder, kIndex107, 0);
    setInt(m_pEncoder, kIndexF, kValueF);
    setInt(m_pEncoder, kIndex205, kValue205);

    m_baseConfig.nInputWidth = static_cast<uint32_t>(m_nSrcWidth);
    m_baseConfig.nInputHeight = static_cast<uint32_t>(m_nSrcHeight);
    m_baseConfig.nDstWidth = static_cast<uint32_t>(m_nDstWidth);
    m_baseConfig.nDstHeight = static_cast<uint32_t>(m_nDstHeight);
    // A stride equal to the width means rows without padding, the same layout H264_proc_frame_phy
    // assumes when it places chroma at width times height.
    m_baseConfig.nStride = static_cast<uint32_t>(m_nSrcWidth);
    m_baseConfig.eInputFormat = VENC_PIXEL_YUV420SP;
    VideoEncInit(m_pEncoder, &m_baseConfig);
    return 1;
}

int cedarxutil::H264_proc_frame_phy(unsigned char* frame, uint32_t framePhy, unsigned char* out,
                                    int outCapacity, bool& keyFrame, int& size)
{
    // Held for the whole encode, so CloseCedarX on another thread cannot destroy the encoder while
    // it works on a frame.
    const std::lock_guard<std::mutex> guard(m_lock);
    if (m_pEncoder == nullptr) {
        return 0;
    }
    // Luma takes n bytes and the chroma behind it n / 2: at 640x480 that is 307200 and 153600, so
    // frame must hold 460800 writable bytes.
    const uint32_t n = static_cast<uint32_t>(m_nSrcWidth) * static_cast<uint32_t>(m_nSrcHeight);
    m_inputBuffer = {};
    m_inputBuffer.pAddrVirY = frame;
    m_inputBuffer.pAddrVirC = frame + n;
    m_inputBuffer.pAddrPhyY = framePhy;
    m_inputBuffer.pAddrPhyC = framePhy + n;

    // The recording is grey: neutral chroma, written back to memory so that
    // the encoder reads it.
    std::memset(frame + n, kNeutralChroma, n / 2);
    flush_dcache(frame + n, static_cast<int>(n / 2));

    FlushCacheAllocInputBuffer(m_pEncoder, &m_inputBuffer);
    AddOneInputBuffer(m_pEncoder, &m_inputBuffer);
    VideoEncodeOneFrame(m_pEncoder);
    AlreadyUsedInputBuffer(m_pEncoder, &m_inputBuffer);

    m_outputBuffer = {};
    if (GetOneBitstreamFrame(m_pEncoder, &m_outputBuffer) == -1) {
        qDebug("GetOneBitstreamFrame error \n");
        return 0;
    }

    VencHeaderData header{};
    // The low five bits of the byte after the start code are the NAL type: 0x65 gives 5, an IDR
    // frame, and 0x41 gives 1. The size test keeps this read inside pData0.
    const bool idr = m_outputBuffer.nSize0 > static_cast<uint32_t>(kStartCodeBytes) &&
                     (m_outputBuffer.pData0[kStartCodeBytes] & 0x1F) == kNalTypeIdr;
    if (idr) {
        VideoEncGetParameter(m_pEncoder, VENC_IndexParamH264SPSPPS, &header);
    }
    const uint32_t headerBytes =
        idr && header.nLength > 0 ? static_cast<uint32_t>(header.nLength) : 0;
    // Summed in 64 bits so it cannot wrap before the capacity check: a header of 30 bytes with
    // pieces of 1000 and 200 needs 1230.
    const uint64_t total =
        static_cast<uint64_t>(headerBytes) + m_outputBuffer.nSize0 + m_outputBuffer.nSize1;
    if (total > static_cast<uint64_t>(outCapacity)) {
        qDebug("encoded frame of %llu bytes exceeds the output buffer of %d bytes, dropped",
               static_cast<unsigned long long>(total), outCapacity);
        // A dropped frame must still go back to the encoder; out, keyFrame and size stay
        // untouched.
        FreeOneBitStreamFrame(m_pEncoder, &m_outputBuffer);
        return 0;
    }
    unsigned char* p = out;
    if (headerBytes > 0) {
        std::memcpy(p, header.pBuffer, headerBytes);
        p += headerBytes;
    }
    std::memcpy(p, m_outputBuffer.pData0, m_outputBuffer.nSize0);
    p += m_outputBuffer.nSize0;
    if (m_outputBuffer.nSize1 > 0) {
        std::memcpy(p, m_outputBuffer.pData1, m_outputBuffer.nSize1);
    }
    keyFrame = idr;
    size = static_cast<int>(total);
    // Released only after both pieces are copied, as they lie in the encoder's own buffer.
    FreeOneBitStreamFrame(m_pEncoder, &m_outputBuffer);
    return 1;
}

int cedarxutil::CloseCedarX()
{
    const std::lock_guard<std::mutex> guard(m_lock);
    if (m_pEncoder != nullptr) {
        // The encoder goes before the adapter whose operations it was given.
        VideoEncDestroy(m_pEncoder);
        m_pEncoder = nullptr;
    }
    if (m_pMemOps != nullptr && m_bMemOpen) {
        CdcMemClose(m_pMemOps);
        m_bMemOpen = false;
    }
    qDebug("onClickedCameraConfigFactory ==666== [%s] raw2jpg --",
           qPrintable(QString::number(QDateTime::currentMSecsSinceEpoch())));
    return 1;
}
