#pragma once
// The live-stream encoder: encodes the host's frames and hands every
// encoded frame, with the stream's parameter sets, to its listener on its
// own thread.

#include "CameraEncoder.h"
#include "OutputBuffer.h"

namespace pexa {

class StreamingCamera : public CameraEncoder {
public:
    StreamingCamera();
    ~StreamingCamera() override;
    StreamingCamera(const StreamingCamera&) = delete;
    StreamingCamera& operator=(const StreamingCamera&) = delete;

    int setOnH264DataListener(OnH264DataListener* listener);

private:
    // Every frame carries the parameter sets; nothing is done with them here.
    void encoderReady(const VencHeaderData&) override {}
    void pollBitstream() override { streamingThread(); }
    void streamingThread();

    OnH264DataListener* mListener = nullptr;
};

} // namespace pexa
