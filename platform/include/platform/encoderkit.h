#pragma once
// The chip's H.264 encoder library and its memory adapter, as this system
// uses them. Only the calls, records and values the product relies on are
// declared; the records keep the byte layout of the 32-bit board (asserted
// below), and on a 64-bit host the pointer fields widen.
//
// Calling order of one encoder:
//   ops = MemAdapterGetOpsS(); CdcMemOpen(ops);
//   enc = VideoEncCreate(VENC_CODEC_H264);
//   VideoEncSetParameter(enc, index, &value) ...; VideoEncInit(enc, &base);
//   per frame: FlushCacheAllocInputBuffer, AddOneInputBuffer,
//              VideoEncodeOneFrame, AlreadyUsedInputBuffer,
//              GetOneBitstreamFrame ... FreeOneBitStreamFrame;
//   VideoEncDestroy(enc); CdcMemClose(ops).
// Every call returns 0 on success and a negative value on failure unless
// said otherwise.

#include <cstddef>
#include <cstdint>

extern "C" {

// --- memory adapter ----------------------------------------------------------

// The memory-operations handle. open() returns 0 when the adapter is ready;
// flush_cache() writes the processor's cache back over [addr, addr + size).
struct ScMemOpsS {
    int (*open)(void);
    void (*close)(void);
    int (*flush_cache)(void* addr, int size);
};

// The process's memory adapter, or null when it is not available.
struct ScMemOpsS* MemAdapterGetOpsS(void);

inline int CdcMemOpen(struct ScMemOpsS* ops)
{
    return ops->open();
}
inline void CdcMemClose(struct ScMemOpsS* ops)
{
    ops->close();
}
inline int CdcMemFlushCache(struct ScMemOpsS* ops, void* addr, int size)
{
    return ops->flush_cache(addr, size);
}

// --- encoder -----------------------------------------------------------------

typedef struct VideoEncoder VideoEncoder;

enum VENC_CODEC_TYPE : int32_t {
    VENC_CODEC_H264 = 0,
};

// Input picture layouts: luma plane followed by one interleaved chroma plane.
enum VENC_PIXEL_FMT : int32_t {
    VENC_PIXEL_YUV420SP = 0, // chroma U,V (NV12)
    VENC_PIXEL_YVU420SP = 1, // chroma V,U (NV21)
};

// Parameter indexes of VideoEncSetParameter / VideoEncGetParameter. The two
// named here have a meaning the product relies on; the other indexes the
// product sets are passed as plain numbers with the values it was given.
enum VENC_INDEXTYPE : uint32_t {
    VENC_IndexParamH264Param = 0x16,  // VencH264Param*
    VENC_IndexParamH264SPSPPS = 0x17, // get: VencHeaderData* (SPS and PPS)
};

// Base configuration of VideoEncInit: seven 32-bit words on the board.
struct VencBaseConfig {
    uint32_t nInputWidth;     // 0
    uint32_t nInputHeight;    // 4
    uint32_t nDstWidth;       // 8
    uint32_t nDstHeight;      // 12
    uint32_t nStride;         // 16: bytes per luma row of the input
    int32_t eInputFormat;     // 20: VENC_PIXEL_FMT
    struct ScMemOpsS* memops; // 24
};

// H.264 parameter record of index 0x16: nine 32-bit integers.
struct VencH264Param {
    int32_t nProfile; // 66 Baseline, 77 Main, 100 High
    int32_t nLevel;   // 31 = 3.1
    int32_t bEntropyCodingCABAC;
    int32_t nMaxQp;
    int32_t nMinQp;
    int32_t nFramerate;      // frames per second
    int32_t nBitrate;        // bits per second
    int32_t nMaxKeyInterval; // frames from one key frame to the next
    int32_t eCodingMode;     // 0: frame coding
};

// SPS and PPS of the stream (index 0x17), valid while the encoder exists.
struct VencHeaderData {
    unsigned char* pBuffer; // 0
    int32_t nLength;        // 4 on the board
};

// One input picture, 176 bytes on the board. Physical addresses are 32 bits.
struct VencInputBuffer {
    uint32_t nID;             // 0
    uint32_t nReserved0;      // 4
    int64_t nPts;             // 8
    uint32_t nFlag;           // 16
    uint32_t pAddrPhyY;       // 20: luma plane, physical
    uint32_t pAddrPhyC;       // 24: chroma plane, physical
    unsigned char* pAddrVirY; // 28: luma plane, this process's address
    unsigned char* pAddrVirC; // 32: chroma plane, this process's address
    int32_t bEnableCrop;      // 36
    int32_t nCropLeft;        // 40
    int32_t nCropTop;         // 44
    int32_t nCropWidth;       // 48
    int32_t nCropHeight;      // 52
    uint8_t reserved[120];    // 56..175
};

// One encoded frame, 56 bytes on the board. A frame that wraps round the end
// of the encoder's bitstream ring comes in two segments: segment 0 first,
// then segment 1 (nSize1 is 0 when it did not wrap).
struct VencOutputBuffer {
    uint32_t nID;          // 0
    uint32_t nReserved0;   // 4
    int64_t nPts;          // 8
    uint32_t nFlag;        // 16
    uint32_t nSize0;       // 20
    uint32_t nSize1;       // 24
    unsigned char* pData0; // 28
    unsigned char* pData1; // 32
    uint8_t reserved[20];  // 36..55
};

VideoEncoder* VideoEncCreate(int32_t codec);
void VideoEncDestroy(VideoEncoder* encoder);
int VideoEncInit(VideoEncoder* encoder, struct VencBaseConfig* config);
int VideoEncSetParameter(VideoEncoder* encoder, uint32_t index, void* param);
int VideoEncGetParameter(VideoEncoder* encoder, uint32_t index, void* param);

// Makes the input record's planes visible to the encoder (cache write-back).
int FlushCacheAllocInputBuffer(VideoEncoder* encoder, struct VencInputBuffer* buffer);
// Hands one input picture to the encoder; it is read by physical address.
int AddOneInputBuffer(VideoEncoder* encoder, struct VencInputBuffer* buffer);
// Encodes the oldest picture handed in. 0 when a frame was produced.
int VideoEncodeOneFrame(VideoEncoder* encoder);
// Takes back the picture the last encode used.
int AlreadyUsedInputBuffer(VideoEncoder* encoder, struct VencInputBuffer* buffer);
// The oldest encoded frame not yet fetched: 0 with the record filled, -1 when
// there is none. Its bytes stay valid until FreeOneBitStreamFrame.
int GetOneBitstreamFrame(VideoEncoder* encoder, struct VencOutputBuffer* buffer);
int FreeOneBitStreamFrame(VideoEncoder* encoder, struct VencOutputBuffer* buffer);

} // extern "C"

// The layout the board's library expects. Fields after the first pointer
// move on a 64-bit host; the 32-bit offsets are asserted there only.
static_assert(sizeof(VencH264Param) == 36, "nine 32-bit integers");
static_assert(offsetof(VencBaseConfig, eInputFormat) == 20, "base config layout");
static_assert(offsetof(VencBaseConfig, memops) == 24, "base config layout");
static_assert(offsetof(VencInputBuffer, pAddrPhyY) == 20, "input record layout");
static_assert(offsetof(VencInputBuffer, pAddrPhyC) == 24, "input record layout");
static_assert(offsetof(VencOutputBuffer, nSize0) == 20, "output record layout");
static_assert(offsetof(VencOutputBuffer, nSize1) == 24, "output record layout");
static_assert(offsetof(VencHeaderData, pBuffer) == 0, "header record layout");
static_assert(offsetof(VencInputBuffer, pAddrVirY) == (sizeof(void*) == 4 ? 28 : 32),
              "input record layout");
static_assert(offsetof(VencInputBuffer, pAddrVirC) == (sizeof(void*) == 4 ? 32 : 40),
              "input record layout");
static_assert(offsetof(VencInputBuffer, bEnableCrop) == (sizeof(void*) == 4 ? 36 : 48),
              "input record layout");
static_assert(offsetof(VencInputBuffer, nCropLeft) == (sizeof(void*) == 4 ? 40 : 52),
              "input record layout");
static_assert(offsetof(VencInputBuffer, nCropHeight) == (sizeof(void*) == 4 ? 52 : 64),
              "input record layout");
static_assert(offsetof(VencOutputBuffer, pData0) == (sizeof(void*) == 4 ? 28 : 32),
              "output record layout");
static_assert(offsetof(VencOutputBuffer, pData1) == (sizeof(void*) == 4 ? 32 : 40),
              "output record layout");
static_assert(offsetof(VencHeaderData, nLength) == sizeof(void*), "header record layout");
static_assert(sizeof(void*) != 4 || sizeof(VencInputBuffer) == 176, "input record size");
static_assert(sizeof(void*) != 4 || sizeof(VencOutputBuffer) == 56, "output record size");
static_assert(sizeof(void*) != 4 || sizeof(VencBaseConfig) == 28, "base config size");
