#pragma once
// Writes one MP4 file at a time: an H.264 track and, for recordings with
// sound, an A-law track. Producers on other threads push samples; the
// processing thread writes them in order and closes the file once the
// muxer is stopped and every accepted sample is written.

#include "AudioFormat.h"
#include "H264Nal.h"
#include "Mp4File.h"
#include "MuxerData.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

namespace pexa {

class MuxerMP4 {
public:
    MuxerMP4();
    ~MuxerMP4();
    MuxerMP4(const MuxerMP4&) = delete;
    MuxerMP4& operator=(const MuxerMP4&) = delete;

    int createMP4File(const char* path);
    void setVideoParam(int width, int height, int frameRate);
    void setAudioParam(int rate, int channels = kMicChannels);
    int createVideoTrack();
    int createAudioTrack();

    int start();
    // Takes ownership of the heap block of video and PCM records, also when
    // the record is refused (the block is then freed at once).
    void push(const muxer_data& data);
    int stop();
    // True while the processing thread runs and may still write.
    bool getMuxerState() const { return mState.load(); }

    static int g711a_encode(char* out, const char* pcm, int bytes);
    static unsigned char g711a_encode_per(short sample);

private:
    void processData();
    // Appends the record when running; false when it was refused.
    bool enqueue(const muxer_data& data);
    void write(const muxer_data& data);
    void writeParameterSets(const muxer_data& data);
    void writeVideo(const muxer_data& data);
    void writePcm(const muxer_data& data);
    void closeFile();
    // Frees the data of a record the muxer owns.
    static void release(int32_t type, void* buf);

    Mp4File mFile;
    uint32_t mVideoTrack = 0;
    uint32_t mAudioTrack = 0;
    std::deque<muxer_data> mQueue;
    std::mutex mMutex;     // guards mQueue and mRunning
    bool mRunning = false; // accepts samples
    std::atomic<bool> mState{false};
    int mWidth = 1920;
    int mHeight = 1080;
    int mFrameRate = 30;
    uint32_t mAudioRate = kMicRate;
    int mAudioChannels = kMicChannels;

    // Per file: the stream's parameter sets and whether the video track has
    // begun (with a key frame). Touched only by the thread that writes.
    h264::ParameterSets mParameterSets;
    bool mKeyFrameWritten = false;
    uint64_t mDroppedBeforeKeyFrame = 0;

    std::thread mThread;
};

} // namespace pexa
