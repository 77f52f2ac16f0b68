#include "Mp4File.h"

#include "Log.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
}

#include <cstring>

namespace pexa {

namespace {

std::string errorText(int err)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(err, text, sizeof text);
    return text;
}

} // namespace

Mp4File::~Mp4File()
{
    close();
}

bool Mp4File::create(const char* path)
{
    close();
    if (!path) {
        return false;
    }
    mPath = path;
    AVFormatContext* ctx = nullptr;
    int err = avformat_alloc_output_context2(&ctx, nullptr, "mov", path);
    if (err < 0 || !ctx) {
        PEXA_LOGE("no mov muxer for %s: %s\n", path, errorText(err).c_str());
        return false;
    }
    err = avio_open(&ctx->pb, path, AVIO_FLAG_WRITE);
    if (err < 0) {
        PEXA_LOGE("cannot open %s for writing: %s\n", path, errorText(err).c_str());
        avformat_free_context(ctx);
        return false;
    }
    mContext = ctx;
    mTracks.clear();
    mHeaderWritten = false;
    mFailed = false;
    return true;
}

AVStream* Mp4File::addStream(int timeScale)
{
    if (!mContext || mHeaderWritten || timeScale <= 0) {
        return nullptr;
    }
    AVStream* st = avformat_new_stream(mContext, nullptr);
    if (!st) {
        return nullptr;
    }
    st->time_base = AVRational{1, timeScale};
    mTracks.push_back({timeScale, 0});
    return st;
}

uint32_t Mp4File::addH264Track(int width, int height, int timeScale)
{
    AVStream* st = addStream(timeScale);
    if (!st) {
        return 0;
    }
    st->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
    st->codecpar->codec_id = AV_CODEC_ID_H264;
    st->codecpar->width = width;
    st->codecpar->height = height;
    return static_cast<uint32_t>(mTracks.size());
}

uint32_t Mp4File::addALawTrack(int sampleRate, int channels)
{
    AVStream* st = channels > 0 ? addStream(sampleRate) : nullptr;
    if (!st) {
        return 0;
    }
    st->codecpar->codec_type = AVMEDIA_TYPE_AUDIO;
    st->codecpar->codec_id = AV_CODEC_ID_PCM_ALAW;
    st->codecpar->sample_rate = sampleRate;
    av_channel_layout_default(&st->codecpar->ch_layout, channels);
    st->codecpar->bits_per_coded_sample = 8;
    st->codecpar->block_align = channels;
    return static_cast<uint32_t>(mTracks.size());
}

bool Mp4File::setDecoderConfiguration(uint32_t track, const std::vector<uint8_t>& avcC)
{
    if (!mContext || mHeaderWritten || track == 0 || track > mTracks.size() || avcC.empty()) {
        return false;
    }
    AVCodecParameters* par = mContext->streams[track - 1]->codecpar;
    av_freep(&par->extradata);
    par->extradata_size = 0;
    par->extradata = static_cast<uint8_t*>(av_mallocz(avcC.size() + AV_INPUT_BUFFER_PADDING_SIZE));
    if (!par->extradata) {
        return false;
    }
    std::memcpy(par->extradata, avcC.data(), avcC.size());
    par->extradata_size = static_cast<int>(avcC.size());
    return true;
}

bool Mp4File::writeHeader()
{
    AVDictionary* options = nullptr;
    av_dict_set(&options, "brand", "mp42", 0);
    const int err = avformat_write_header(mContext, &options);
    av_dict_free(&options);
    if (err < 0) {
        PEXA_LOGE("cannot write the header of %s: %s\n", mPath.c_str(), errorText(err).c_str());
        mFailed = true;
        return false;
    }
    mHeaderWritten = true;
    return true;
}

bool Mp4File::writeSample(uint32_t track, const uint8_t* data, size_t size, int64_t duration,
                          bool sync)
{
    if (!mContext || mFailed || track == 0 || track > mTracks.size() || size == 0) {
        return false;
    }
    if (!mHeaderWritten && !writeHeader()) {
        return false;
    }

    Track& t = mTracks[track - 1];
    AVStream* st = mContext->streams[track - 1];
    AVPacket* pkt = av_packet_alloc();
    if (!pkt) {
        return false;
    }
    // The muxer takes its own reference: the packet only borrows the bytes.
    pkt->data = const_cast<uint8_t*>(data);
    pkt->size = static_cast<int>(size);
    pkt->stream_index = static_cast<int>(track - 1);
    pkt->pts = pkt->dts = t.nextDts;
    pkt->duration = duration;
    pkt->flags = sync ? AV_PKT_FLAG_KEY : 0;
    av_packet_rescale_ts(pkt, AVRational{1, t.timeScale}, st->time_base);
    const int err = av_write_frame(mContext, pkt);
    av_packet_free(&pkt);
    if (err < 0) {
        PEXA_LOGE("cannot write a sample into %s: %s\n", mPath.c_str(), errorText(err).c_str());
        return false;
    }
    t.nextDts += duration;
    return true;
}

bool Mp4File::close()
{
    if (!mContext) {
        return true;
    }
    bool ok = true;
    if (!mHeaderWritten && !mFailed) {
        writeHeader(); // an empty but well-formed file
    }
    if (mHeaderWritten) {
        const int err = av_write_trailer(mContext);
        if (err < 0) {
            PEXA_LOGE("cannot finish %s: %s\n", mPath.c_str(), errorText(err).c_str());
            ok = false;
        }
    }
    release();
    return ok;
}

void Mp4File::release()
{
    if (mContext) {
        avio_closep(&mContext->pb);
        avformat_free_context(mContext);
    }
    mContext = nullptr;
    mTracks.clear();
    mHeaderWritten = false;
    mFailed = false;
}

} // namespace pexa
