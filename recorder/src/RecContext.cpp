#include "RecContext.h"

#include "MuxerMP4.h"
#include "RecorderCamera.h"
#include "RecorderMic.h"
#include "StreamingCamera.h"
#include "pexa/PexaRecorder.h"

#include <cstring>

namespace pexa {

RecContext::~RecContext()
{
    // Producers first: they push into the muxer until their threads end.
    delete mMic;
    delete mCamera;
    delete mStreaming;
    delete mMuxer;
}

void RecContext::onH264Data(OutputBuffer* buffer)
{
    H264OutputBuffer out;
    std::memset(&out, 0, sizeof out);
    out.size0 = buffer->size0;
    out.size1 = buffer->size1;
    out.data0 = buffer->data0;
    out.data1 = buffer->data1;
    out.spsPps = buffer->spsPps;
    out.spsPpsLength = buffer->spsPpsLength;
    mOwner->onPexaH264Data(&out);
}

} // namespace pexa
