#include "MuxerMP4.h"

#include "ALaw.h"
#include "Log.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace pexa {

namespace {
constexpr int kVideoTimeScale = 90000;
constexpr auto kIdlePoll = std::chrono::milliseconds(5);
} // namespace

MuxerMP4::MuxerMP4() = default;

MuxerMP4::~MuxerMP4()
{
    stop();
    if (mThread.joinable()) {
        mThread.join(); // writes what was accepted and closes the file
    }
    closeFile();
    for (const muxer_data& d : mQueue) {
        release(d.type, d.buf);
    }
}

int MuxerMP4::createMP4File(const char* path)
{
    PEXA_LOGI("create mp4 file, file path is %s\n", path ? path : "(null)");
    mVideoTrack = 0;
    mAudioTrack = 0;
    mKeyFrameWritten = false;
    mDroppedBeforeKeyFrame = 0;
    if (!mFile.create(path)) {
        PEXA_LOGE("mp4 file create fialed.\n");
        return -1;
    }
    PEXA_LOGI("mp4 file create success. \n");
    return 0;
}

void MuxerMP4::setVideoParam(int width, int height, int frameRate)
{
    mWidth = width;
    mHeight = height;
    mFrameRate = frameRate;
}

void MuxerMP4::setAudioParam(int rate, int channels)
{
    mAudioRate = static_cast<uint32_t>(rate);
    mAudioChannels = channels;
}

int MuxerMP4::createVideoTrack()
{
    PEXA_LOGI("Create video track.\n");
    if (mVideoTrack) {
        PEXA_LOGE("video track is already exist.\n");
        return -1;
    }
    const uint32_t track =
        mFrameRate > 0 ? mFile.addH264Track(mWidth, mHeight, kVideoTimeScale) : 0;
    if (!track) {
        PEXA_LOGE("add video track failed.\n\n");
        return -1;
    }
    mVideoTrack = track;
    PEXA_LOGI("Create video track success.\n");
    return 0;
}

int MuxerMP4::createAudioTrack()
{
    PEXA_LOGI("Create audio track.\n");
    if (mAudioTrack) {
        PEXA_LOGE("audio track is already exist.\n");
        return -1;
    }
    const uint32_t track = mFile.addALawTrack(static_cast<int>(mAudioRate), mAudioChannels);
    if (!track) {
        PEXA_LOGE("add audio track failed.\n\n");
        return -1;
    }
    mAudioTrack = track;
    PEXA_LOGI("Create audio track success.\n");
    return 0;
}

int MuxerMP4::start()
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mRunning = true;
        if (mState.load()) {
            return 0; // the processing thread still runs and takes the new samples
        }
    }
    if (mThread.joinable()) {
        mThread.join(); // the previous file's thread has ended
    }
    mState.store(true);
    mThread = std::thread(&MuxerMP4::processData, this);
    return 0;
}

void MuxerMP4::push(const muxer_data& data)
{
    muxer_data copy = data;
    if (data.type == kMuxerParameterSets) {
        // The producer's storage may end before the record is written.
        copy.buf = data.len > 0 ? std::malloc(static_cast<size_t>(data.len)) : nullptr;
        if (!copy.buf) {
            return;
        }
        std::memcpy(copy.buf, data.buf, static_cast<size_t>(data.len));
    }
    if (!enqueue(copy)) {
        release(copy.type, copy.buf);
    }
} // NOLINT(clang-analyzer-unix.Malloc): release() frees a refused copy; the analyzer loses its type

bool MuxerMP4::enqueue(const muxer_data& data)
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mRunning) {
        return false;
    }
    mQueue.push_back(data);
    return true;
}

int MuxerMP4::stop()
{
    std::lock_guard<std::mutex> lock(mMutex);
    mRunning = false;
    return 0;
}

int MuxerMP4::g711a_encode(char* out, const char* pcm, int bytes)
{
    return alaw::encode(reinterpret_cast<uint8_t*>(out), reinterpret_cast<const uint8_t*>(pcm),
                        bytes);
}

unsigned char MuxerMP4::g711a_encode_per(short sample)
{
    return alaw::encodeSample(sample);
}

void MuxerMP4::processData()
{
    for (;;) {
        muxer_data data{};
        bool have = false;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            if (!mQueue.empty()) {
                data = mQueue.front();
                mQueue.pop_front();
                have = true;
            } else if (!mRunning) {
                break; // stopped, and every accepted sample is written
            }
        }
        if (!have) {
            std::this_thread::sleep_for(kIdlePoll);
            continue;
        }
        write(data);
        release(data.type, data.buf);
    }
    PEXA_LOGI("------close mp4 file start------\n");
    closeFile();
    PEXA_LOGI("------close mp4 file finish------\n");
    mState.store(false); // last touch of this object by the thread
}

void MuxerMP4::closeFile()
{
    if (mFile.isOpen()) {
        // A file that never got a key frame still closes well-formed.
        if (!mFile.headerWritten() && mVideoTrack && mParameterSets.complete()) {
            mFile.setDecoderConfiguration(mVideoTrack, h264::decoderConfiguration(mParameterSets));
        }
        mFile.close();
    }
    mVideoTrack = 0;
    mAudioTrack = 0;
}

void MuxerMP4::write(const muxer_data& data)
{
    if (!data.buf || data.len <= 0) {
        return;
    }
    switch (data.type) {
    case kMuxerParameterSets:
        writeParameterSets(data);
        break;
    case kMuxerVideo:
        writeVideo(data);
        break;
    case kMuxerPcm:
        writePcm(data);
        break;
    default:
        break;
    }
}

void MuxerMP4::writeParameterSets(const muxer_data& data)
{
    const auto units =
        h264::splitAnnexB(static_cast<const uint8_t*>(data.buf), static_cast<size_t>(data.len));
    h264::ParameterSets sets = h264::findParameterSets(units);
    if (!sets.complete()) {
        PEXA_LOGE("parameter-set record of %d bytes holds no SPS and PPS\n", data.len);
        return;
    }
    PEXA_LOGI("sps %zu bytes, pps %zu bytes\n", sets.sps.size(), sets.pps.size());
    mParameterSets = std::move(sets);
}

void MuxerMP4::writeVideo(const muxer_data& data)
{
    if (!mVideoTrack) {
        return;
    }
    const auto units =
        h264::splitAnnexB(static_cast<const uint8_t*>(data.buf), static_cast<size_t>(data.len));
    const h264::Sample sample = h264::toLengthPrefixed(units);
    if (sample.bytes.empty()) {
        return;
    }
    if (!mKeyFrameWritten) {
        if (!sample.idr) {
            ++mDroppedBeforeKeyFrame; // undecodable without the frames of the previous file
            return;
        }
        if (!mParameterSets.complete()) {
            mParameterSets = h264::findParameterSets(units); // carried in the frame itself
        }
        if (!mParameterSets.complete()) {
            PEXA_LOGE("key frame without parameter sets dropped\n");
            return;
        }
        if (!mFile.headerWritten()) {
            mFile.setDecoderConfiguration(mVideoTrack, h264::decoderConfiguration(mParameterSets));
        }
        if (mDroppedBeforeKeyFrame) {
            PEXA_LOGI("%llu frames before the first key frame dropped\n",
                      static_cast<unsigned long long>(mDroppedBeforeKeyFrame));
        }
    }
    const int64_t duration = kVideoTimeScale / (mFrameRate > 0 ? mFrameRate : 1);
    if (mFile.writeSample(mVideoTrack, sample.bytes.data(), sample.bytes.size(), duration,
                          sample.idr)) {
        mKeyFrameWritten = true;
    }
}

void MuxerMP4::writePcm(const muxer_data& data)
{
    // Sound starts with the video's first key frame, so both begin together.
    if (!mAudioTrack || (mVideoTrack && !mKeyFrameWritten)) {
        return;
    }
    const int frameBytes = 2 * mAudioChannels;
    const int bytes = data.len - data.len % frameBytes;
    if (bytes <= 0) {
        return;
    }
    std::vector<uint8_t> alaw(static_cast<size_t>(bytes / 2));
    g711a_encode(reinterpret_cast<char*>(alaw.data()), static_cast<const char*>(data.buf), bytes);
    mFile.writeSample(mAudioTrack, alaw.data(), alaw.size(), bytes / frameBytes, true);
}

void MuxerMP4::release(int32_t type, void* buf)
{
    // Parameter sets are the muxer's own copy; unknown types are not ours.
    if (type == kMuxerVideo || type == kMuxerParameterSets || type == kMuxerPcm) {
        std::free(buf);
    }
}

} // namespace pexa
