#pragma once
// What stands behind the facade: the parts of the current recording and of
// the live stream, and the recording's parameters.

#include "OutputBuffer.h"

#include <atomic>
#include <mutex>

namespace pexa {

class MuxerMP4;
class RecorderCamera;
class StreamingCamera;
class RecorderMic;
class PexaRecorder;

class RecContext : public OnH264DataListener {
public:
    explicit RecContext(PexaRecorder* owner) : mOwner(owner) {}
    ~RecContext() override;
    RecContext(const RecContext&) = delete;
    RecContext& operator=(const RecContext&) = delete;

    // Forwards one live-stream frame to the facade.
    void onH264Data(OutputBuffer* buffer) override;

    MuxerMP4* mMuxer = nullptr;
    RecorderCamera* mCamera = nullptr;
    StreamingCamera* mStreaming = nullptr;
    RecorderMic* mMic = nullptr;
    PexaRecorder* mOwner;
    int mSrcWidth = 0;
    int mSrcHeight = 0;
    int mDstWidth = 0;
    int mDstHeight = 0;
    int mFrameRate = 0;
    int mBitRate = 0;
    int mRecordId = -1;
    const char* mFileName = nullptr;
    std::atomic<bool> mLooping{false};
    // Guards mStreaming: the host's camera thread pushes frames into the
    // stream while another of its threads may start or stop it.
    std::mutex mStreamLock;
};

} // namespace pexa
