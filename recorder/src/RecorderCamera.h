#pragma once
// The recording encoder: encodes the host's frames and feeds the MP4
// muxer with the stream's parameter sets at the start of every file and
// then one sample per encoded frame.

#include "CameraEncoder.h"

#include <atomic>

namespace pexa {

class MuxerMP4;

class RecorderCamera : public CameraEncoder {
public:
    explicit RecorderCamera(MuxerMP4* muxer);
    ~RecorderCamera() override;
    RecorderCamera(const RecorderCamera&) = delete;
    RecorderCamera& operator=(const RecorderCamera&) = delete;

    // Also clears the pause flag.
    int stop() override;
    // Queues the parameter sets again for a new file; 1.
    int onLoopRecord();
    void setPause(bool pause) { mPause = pause; }

private:
    void encoderReady(const VencHeaderData& parameterSets) override;
    void pollBitstream() override { popThread(); }
    void popThread();
    void queueParameterSets(const VencHeaderData& parameterSets);

    MuxerMP4* mMuxer;
    std::atomic<bool> mPause{false};
};

} // namespace pexa
