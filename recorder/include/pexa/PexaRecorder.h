#pragma once
// libpexarecorder: records camera frames, encoded in hardware as H.264, with
// microphone sound as G.711 A-law into MP4 files, and hands a second,
// usually smaller H.264 stream to the host frame by frame for a live stream.
//
// The host links the chip's encoder and memory libraries and supplies
// frames by physical address (a record of 32-bit words: word 0 the luma
// plane, word 2 the chroma plane).
//
// Recording: construct; setSourceResolution, setTargetResolution,
// seFrameRate, setBitRate, setRecordId, setFileName; start; pushVideoData
// for every camera frame; loop whenever a new file is wanted (after changing
// the file name); stop; destroy.
// Live stream: setOnRecordDataListener; startP2P; pushVideoData; stopP2P.
// Both can run at once on the same frames. The host serialises its own
// calls, except that pushVideoData may run on its camera thread while
// another thread calls startP2P or stopP2P. It keeps the file name text and
// the listener alive while they are in use, and calls stop, destroy and
// stopP2P before deleting the recorder.

#include <cstddef>
#include <cstdint>

#define PEXA_EXPORT __attribute__((visibility("default")))

namespace pexa {

class RecContext;

// One encoded frame of the live stream: segment 0 followed by segment 1,
// and the stream's SPS/PPS. The pointers are valid only during the call
// that carries the record. 44 bytes on the 32-bit board.
struct H264OutputBuffer {
    uint8_t reserved[20];  // 0: not filled
    uint32_t size0;        // 20: bytes in segment 0
    uint32_t size1;        // 24: bytes in segment 1 (0 when the frame is in one piece)
    unsigned char* data0;  // 28
    unsigned char* data1;  // 32 on the board
    unsigned char* spsPps; // 36 on the board
    uint32_t spsPpsLength; // 40 on the board
};

static_assert(offsetof(H264OutputBuffer, size0) == 20, "record layout");
static_assert(offsetof(H264OutputBuffer, size1) == 24, "record layout");
static_assert(offsetof(H264OutputBuffer, data0) == (sizeof(void*) == 4 ? 28 : 32), "record layout");
static_assert(sizeof(void*) != 4 || offsetof(H264OutputBuffer, data1) == 32, "record layout");
static_assert(sizeof(void*) != 4 || offsetof(H264OutputBuffer, spsPps) == 36, "record layout");
static_assert(sizeof(void*) != 4 || offsetof(H264OutputBuffer, spsPpsLength) == 40,
              "record layout");
static_assert(sizeof(void*) != 4 || sizeof(H264OutputBuffer) == 44, "record size");

class PEXA_EXPORT PexaRecorder {
public:
    // The host's listener of the live stream.
    class PEXA_EXPORT OnHandleMessage {
    public:
        virtual ~OnHandleMessage();
        // Called on the library's streaming thread for every encoded frame.
        virtual void onRecordData(H264OutputBuffer* buffer) = 0;
    };

    PexaRecorder();
    // Deletes the parts that still exist; call stop, destroy and stopP2P first.
    ~PexaRecorder();
    PexaRecorder(const PexaRecorder&) = delete;
    PexaRecorder& operator=(const PexaRecorder&) = delete;

    void setSourceResolution(int width, int height);
    void setTargetResolution(int width, int height);
    void seFrameRate(int fps);
    void setBitRate(int bitsPerSecond);
    // 0 records sound too.
    void setRecordId(int id);
    // The pointer is kept, not the text.
    void setFileName(const char* path);
    void setOnRecordDataListener(OnHandleMessage* listener);

    // 0; -1 when the frame rate is not above 0, or when the last recording
    // has not been destroyed yet.
    int start();
    // 1 when a live stream took the frame, else 0.
    int pushVideoData(void* frame);
    // Closes the current file and starts a new one at the file name; 0.
    int loop();
    // Stops muxer, recording encoder and microphone; 0.
    int stop();
    // Waits for everything to end and deletes the recording's parts; 0.
    int destroy();

    // 0; -1 without a listener. A stream already running is ended first.
    int startP2P(int srcWidth, int srcHeight, int dstWidth, int dstHeight, int fps, int bitRate);
    // Ends the live stream; 0.
    int stopP2P();
    // Passes the record to the listener, if one is set.
    void onPexaH264Data(H264OutputBuffer* buffer);

private:
    RecContext* mContext;
    OnHandleMessage* mHandler;
};

} // namespace pexa
