#include "pexa/PexaRecorder.h"

#include "Log.h"
#include "MuxerMP4.h"
#include "RecContext.h"
#include "RecorderCamera.h"
#include "RecorderMic.h"
#include "StreamingCamera.h"

#include <chrono>
#include <mutex>
#include <thread>
#include <utility>

namespace pexa {

namespace {

constexpr auto kLoopPoll = std::chrono::milliseconds(100);
constexpr auto kLoopSettle = std::chrono::milliseconds(100);
constexpr auto kDestroyPoll = std::chrono::milliseconds(50);

template <typename Done> void waitUntil(Done done, std::chrono::milliseconds poll)
{
    while (!done()) {
        std::this_thread::sleep_for(poll);
    }
}

} // namespace

PexaRecorder::OnHandleMessage::~OnHandleMessage() = default;

PexaRecorder::PexaRecorder() : mContext(new RecContext(this)), mHandler(nullptr) {}

PexaRecorder::~PexaRecorder()
{
    delete mContext;
}

void PexaRecorder::setSourceResolution(int width, int height)
{
    mContext->mSrcWidth = width;
    mContext->mSrcHeight = height;
}

void PexaRecorder::setTargetResolution(int width, int height)
{
    mContext->mDstWidth = width;
    mContext->mDstHeight = height;
}

void PexaRecorder::seFrameRate(int fps)
{
    mContext->mFrameRate = fps;
}

void PexaRecorder::setBitRate(int bitsPerSecond)
{
    mContext->mBitRate = bitsPerSecond;
}

void PexaRecorder::setRecordId(int id)
{
    mContext->mRecordId = id;
}

void PexaRecorder::setFileName(const char* path)
{
    mContext->mFileName = path;
}

void PexaRecorder::setOnRecordDataListener(OnHandleMessage* listener)
{
    mHandler = listener;
}

int PexaRecorder::start()
{
    RecContext& c = *mContext;
    if (c.mFrameRate <= 0) {
        return -1;
    }
    if (c.mMuxer || c.mCamera || c.mMic) {
        PEXA_LOGE("[cam:%d] a recording exists; destroy it before a new start\n", c.mRecordId);
        return -1;
    }
    const bool withSound = c.mRecordId == 0;

    c.mMuxer = new MuxerMP4();
    c.mMuxer->createMP4File(c.mFileName);
    c.mMuxer->setVideoParam(c.mDstWidth, c.mDstHeight, c.mFrameRate);
    c.mMuxer->createVideoTrack();
    if (withSound) {
        c.mMuxer->setAudioParam(kMicRate);
        c.mMuxer->createAudioTrack();
    }
    c.mMuxer->start();

    c.mCamera = new RecorderCamera(c.mMuxer);
    c.mCamera->setParam(c.mSrcWidth, c.mSrcHeight, c.mDstWidth, c.mDstHeight, c.mFrameRate,
                        c.mBitRate);
    c.mCamera->start();

    if (withSound) {
        c.mMic = new RecorderMic(c.mMuxer);
        c.mMic->start();
    }
    return 0;
}

int PexaRecorder::pushVideoData(void* frame)
{
    RecContext& c = *mContext;
    if (c.mCamera && !c.mLooping.load()) {
        c.mCamera->onData(frame);
    }
    // Held while the stream encodes the frame, so that a swap of the stream
    // on another thread waits for this frame instead of freeing the encoder
    // under it.
    const std::lock_guard<std::mutex> guard(c.mStreamLock);
    if (c.mStreaming) {
        c.mStreaming->onData(frame);
        return 1;
    }
    return 0;
}

int PexaRecorder::loop()
{
    RecContext& c = *mContext;
    c.mLooping.store(true);
    PEXA_LOGI("[cam:%d] start loop...\n", c.mRecordId);
    if (c.mMuxer) {
        c.mMuxer->stop();
        waitUntil([&] { return !c.mMuxer->getMuxerState(); }, kLoopPoll);
        c.mMuxer->createMP4File(c.mFileName);
        c.mMuxer->createVideoTrack();
        if (c.mRecordId == 0) {
            c.mMuxer->createAudioTrack();
        }
        c.mMuxer->start();
    }
    std::this_thread::sleep_for(kLoopSettle);
    // The new file's parameter sets go in before frames are encoded again.
    if (c.mCamera) {
        c.mCamera->onLoopRecord();
    }
    c.mLooping.store(false);
    return 0;
}

int PexaRecorder::stop()
{
    RecContext& c = *mContext;
    if (c.mMuxer) {
        PEXA_LOGI("---------[cam:%d]stop mp4 muxer---------\n", c.mRecordId);
        c.mMuxer->stop();
    }
    if (c.mCamera) {
        PEXA_LOGI("---------[cam:%d]stop video rec---------\n", c.mRecordId);
        c.mCamera->stop();
    }
    if (c.mMic) {
        PEXA_LOGI("---------[cam:%d]stop audio rec---------\n", c.mRecordId);
        c.mMic->stop();
    }
    return 0;
}

int PexaRecorder::destroy()
{
    RecContext& c = *mContext;
    if (c.mMuxer) {
        PEXA_LOGI("---------[cam:%d]destroy muxer---------\n", c.mRecordId);
        waitUntil([&] { return !c.mMuxer->getMuxerState(); }, kDestroyPoll);
        PEXA_LOGI("MP4 Muxer Over....\n");
    }
    PEXA_LOGI("---------[cam:%d]start waiting audio & video exit---------\n", c.mRecordId);
    if (c.mMic) {
        waitUntil([&] { return c.mMic->isReadyToClose(); }, kDestroyPoll);
        PEXA_LOGI("---------[cam:%d]destroy audio---------\n", c.mRecordId);
        delete c.mMic;
        c.mMic = nullptr;
    }
    if (c.mCamera) {
        waitUntil([&] { return c.mCamera->isReadyToClose(); }, kDestroyPoll);
        PEXA_LOGI("---------[cam:%d]destroy video---------\n", c.mRecordId);
        delete c.mCamera;
        c.mCamera = nullptr;
    }
    // Only now: the microphone and the encoder push into the muxer until they end.
    delete c.mMuxer;
    c.mMuxer = nullptr;
    return 0;
}

int PexaRecorder::startP2P(int srcWidth, int srcHeight, int dstWidth, int dstHeight, int fps,
                           int bitRate)
{
    if (!mHandler) {
        PEXA_LOGE("mHandler has not been register.\n");
        return -1;
    }
    stopP2P(); // a stream already running ends before the new one starts
    RecContext& c = *mContext;
    auto* stream = new StreamingCamera();
    stream->setOnH264DataListener(&c);
    stream->setParam(srcWidth, srcHeight, dstWidth, dstHeight, fps, bitRate);
    stream->start();
    // Frames reach the stream only once it is set up.
    const std::lock_guard<std::mutex> guard(c.mStreamLock);
    c.mStreaming = stream;
    return 0;
}

int PexaRecorder::stopP2P()
{
    RecContext& c = *mContext;
    StreamingCamera* stream = nullptr;
    {
        // Taken out first: a push in flight finishes with it, later ones
        // find no stream.
        const std::lock_guard<std::mutex> guard(c.mStreamLock);
        std::swap(stream, c.mStreaming);
    }
    if (stream) {
        stream->stop();
        waitUntil([&] { return stream->isReadyToClose(); }, kDestroyPoll);
        delete stream;
    }
    return 0;
}

void PexaRecorder::onPexaH264Data(H264OutputBuffer* buffer)
{
    if (mHandler) {
        mHandler->onRecordData(buffer);
    }
}

} // namespace pexa
