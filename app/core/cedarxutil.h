#pragma once
// cedarxutil: the chip's hardware H.264 encoder for one recording at a time.
// StartH264CedarX makes a fresh encoder, CloseCedarX destroys it, and in
// between H264_proc_frame_phy encodes one camera frame in place (read by its
// physical address; the chroma plane is first set to 128, so the recording
// is grey). An IDR frame leaves with the stream's SPS and PPS in front.
//
// The three operations exclude one another: the video thread starts and
// closes while the camera thread encodes. An encode without an encoder
// yields no frame.

#include "platform/encoderkit.h"

#include <cstdint>
#include <mutex>

class cedarxutil {
public:
    cedarxutil(int srcWidth, int srcHeight, int dstWidth, int dstHeight);
    ~cedarxutil() = default;
    cedarxutil(const cedarxutil&) = delete;
    cedarxutil& operator=(const cedarxutil&) = delete;

    // 1 with an encoder; 0 when the memory adapter is not available.
    int StartH264CedarX();
    // Encodes the frame at frame (this process's address, luma first) and
    // framePhy into out, which holds outCapacity bytes. 1 with a frame in
    // out; 0 without one (no encoder, nothing came out, or a frame larger
    // than out, which is dropped with a trace).
    int H264_proc_frame_phy(unsigned char* frame, uint32_t framePhy, unsigned char* out,
                            int outCapacity, bool& keyFrame, int& size);
    int CloseCedarX();

    bool started() const;

private:
    int m_nSrcWidth;
    int m_nSrcHeight;
    int m_nDstWidth;
    int m_nDstHeight;
    VencBaseConfig m_baseConfig{};
    ScMemOpsS* m_pMemOps = nullptr;
    bool m_bMemOpen = false; // the adapter is opened once per start
    VideoEncoder* m_pEncoder = nullptr;
    VencInputBuffer m_inputBuffer{};
    VencOutputBuffer m_outputBuffer{};
    VencH264Param m_h264Param{};
    mutable std::mutex m_lock;
};
