// The encoder library's C calls on the simulated board.
#include "platform/encoderkit.h"

#include "simencoder.h"

// The type behind the C handle. It holds the encoder by value, so deleting the handle also closes
// x264.
struct VideoEncoder {
    sim::SimEncoder encoder;
};

extern "C" {

VideoEncoder* VideoEncCreate(int32_t codec)
{
    // For any other codec the caller gets null, which the calls below tolerate: they answer -1,
    // and destroying null does nothing.
    return codec == VENC_CODEC_H264 ? new VideoEncoder : nullptr;
}

void VideoEncDestroy(VideoEncoder* encoder)
{
    delete encoder;
}

int VideoEncInit(VideoEncoder* encoder, VencBaseConfig* config)
{
    return encoder != nullptr && config != nullptr ? encoder->encoder.init(*config) : -1;
}

int VideoEncSetParameter(VideoEncoder* encoder, uint32_t index, void* param)
{
    return encoder != nullptr ? encoder->encoder.setParameter(index, param) : -1;
}

int VideoEncGetParameter(VideoEncoder* encoder, uint32_t index, void* param)
{
    return encoder != nullptr ? encoder->encoder.getParameter(index, param) : -1;
}

int FlushCacheAllocInputBuffer(VideoEncoder* encoder, VencInputBuffer* buffer)
{
    // Board memory is coherent, so there is nothing to flush and the buffer is left as it is.
    return encoder != nullptr && buffer != nullptr ? 0 : -1;
}

int AddOneInputBuffer(VideoEncoder* encoder, VencInputBuffer* buffer)
{
    return encoder != nullptr && buffer != nullptr ? encoder->encoder.addInput(*buffer) : -1;
}

int VideoEncodeOneFrame(VideoEncoder* encoder)
{
    return encoder != nullptr ? encoder->encoder.encodeOne() : -1;
}

int AlreadyUsedInputBuffer(VideoEncoder* encoder, VencInputBuffer* buffer)
{
    // A null buffer is allowed here: the oldest used input is then dropped without being reported.
    return encoder != nullptr ? encoder->encoder.takeUsedInput(buffer) : -1;
}

int GetOneBitstreamFrame(VideoEncoder* encoder, VencOutputBuffer* buffer)
{
    return encoder != nullptr ? encoder->encoder.fetch(buffer) : -1;
}

int FreeOneBitStreamFrame(VideoEncoder* encoder, VencOutputBuffer* buffer)
{
    // The buffer is only checked for null. What gets freed is the oldest fetched frame, so callers
    // must free frames in the order they got them.
    return encoder != nullptr && buffer != nullptr ? encoder->encoder.release() : -1;
}

} // extern "C"
