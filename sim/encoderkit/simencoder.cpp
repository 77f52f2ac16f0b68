/*
 * Encodes pictures from board memory with x264 and queues the results for the caller. Parameters
 * must be set before init, which opens x264 and stores the parameter sets. Then addInput queues a
 * picture, encodeOne turns the oldest one into a frame in the ring, takeUsedInput gives the
 * picture's record back, and fetch and release hand the frame out and free it. One mutex guards
 * all of this state, and the private helpers expect it to be held already.
 */
#include "simencoder.h"

#include "board.h"
#include "faults.h"
#include "physmem.h"

#include <cstdio>
#include <cstring>

namespace sim {
namespace {

constexpr int kNalSei = 6;
constexpr int kNalAud = 9;
constexpr int kNalSps = 7;
constexpr int kNalPps = 8;
constexpr int kMaxQp = 51;

struct ProfileName {
    int32_t profile;
    const char* name;
};
// Maps the profile number to the name x264 expects, and doubles as the list of profiles that
// setParameter accepts.
const ProfileName kProfiles[] = {{66, "baseline"}, {77, "main"}, {100, "high"}};

const char* profileName(int32_t profile)
{
    for (const ProfileName& p : kProfiles) {
        if (p.profile == profile) {
            return p.name;
        }
    }
    return nullptr;
}

// Appends one NAL unit with a 4-byte start code, whatever start code x264
// gave it.
void appendNal(std::vector<uint8_t>* out, const x264_nal_t& nal)
{
    const uint8_t* p = nal.p_payload;
    const uint8_t* end = p + nal.i_payload;
    // Skipping the zeros and then a single 1 strips both the 3-byte and the 4-byte start code, so
    // 00 00 01 65 comes out as 00 00 00 01 65. It stops there because the NAL header byte that
    // follows is not zero.
    while (p < end && *p == 0) {
        ++p;
    }
    if (p < end && *p == 1) {
        ++p;
    }
    static const uint8_t kStartCode[4] = {0, 0, 0, 1};
    out->insert(out->end(), kStartCode, kStartCode + 4);
    out->insert(out->end(), p, end);
}

// Nearest-neighbour scaling of a semi-planar 4:2:0 picture.
void scalePicture(const uint8_t* y, const uint8_t* c, int stride, int sw, int sh, int dw, int dh,
                  uint8_t* out)
{
    for (int row = 0; row < dh; ++row) {
        // Rounds down, so the source row stays below sh: with sh 1080 and dh 720, row 3 reads row
        // 4 and row 719 reads row 1078.
        const uint8_t* src = y + static_cast<size_t>(row * sh / dh) * stride;
        uint8_t* dst = out + static_cast<size_t>(row) * dw;
        for (int col = 0; col < dw; ++col) {
            dst[col] = src[col * sw / dw];
        }
    }
    uint8_t* chroma = out + static_cast<size_t>(dw) * dh;
    // Chroma has half the rows but the same ratio, so the luma formula holds: from 1080 to 720,
    // the last chroma row 359 reads row 538 of 540.
    for (int row = 0; row < dh / 2; ++row) {
        const uint8_t* src = c + static_cast<size_t>(row * sh / dh) * stride;
        uint8_t* dst = chroma + static_cast<size_t>(row) * dw;
        for (int pair = 0; pair < dw / 2; ++pair) {
            // Steps in whole pairs so the two chroma bytes stay together and in order, which lets
            // the same code serve NV12 and NV21.
            const int from = pair * sw / dw;
            dst[2 * pair] = src[2 * from];
            dst[2 * pair + 1] = src[2 * from + 1];
        }
    }
}

} // namespace

SimEncoder::SimEncoder()
{
    // What the encoder uses when no parameter record is given.
    h264_.nProfile = 77;
    h264_.nLevel = 31;
    h264_.bEntropyCodingCABAC = 1;
    h264_.nMaxQp = 45;
    h264_.nMinQp = 10;
    h264_.nFramerate = 30;
    h264_.nBitrate = 4 * 1024 * 1024;
    h264_.nMaxKeyInterval = 30;
    h264_.eCodingMode = 0;
}

SimEncoder::~SimEncoder()
{
    if (x264_ != nullptr) {
        x264_encoder_close(x264_);
    }
}

int SimEncoder::setParameter(uint32_t index, const void* param)
{
    if (param == nullptr) {
        return -1;
    }
    const std::lock_guard<std::mutex> guard(lock_);
    // Tested before the running check, so other settings still return 0 after init, while an H.264
    // record is then refused.
    if (index != VENC_IndexParamH264Param) {
        return 0; // settings this encoder has no use for are accepted as they are
    }
    if (x264_ != nullptr) {
        return -1; // fixed once the encoder runs
    }
    const auto* p = static_cast<const VencH264Param*>(param);
    // The whole record is checked before it is copied, so a refused one leaves the earlier
    // settings in force. The profile must have a name here because openX264 passes that name on to
    // x264 without looking again.
    if (profileName(p->nProfile) == nullptr || p->nMinQp < 0 || p->nMaxQp > kMaxQp ||
        p->nMinQp > p->nMaxQp || p->nFramerate <= 0 || p->nBitrate <= 0 ||
        p->nMaxKeyInterval <= 0) {
        std::fprintf(stderr, "encoder: H.264 parameters refused\n");
        return -1;
    }
    h264_ = *p;
    return 0;
}

int SimEncoder::getParameter(uint32_t index, void* param)
{
    if (param == nullptr) {
        return -1;
    }
    const std::lock_guard<std::mutex> guard(lock_);
    // Works before init too, and then returns the defaults or the last accepted record.
    if (index == VENC_IndexParamH264Param) {
        *static_cast<VencH264Param*>(param) = h264_;
        return 0;
    }
    // The record points into header_, which the encoder owns, so the caller must not free it or
    // use it after the encoder is destroyed.
    if (index == VENC_IndexParamH264SPSPPS && x264_ != nullptr) {
        *static_cast<VencHeaderData*>(param) = headerRecord_;
        return 0;
    }
    return -1;
}

int SimEncoder::init(const VencBaseConfig& config)
{
    const std::lock_guard<std::mutex> guard(lock_);
    // A running encoder cannot be initialised again. The output may be smaller than the input but
    // not larger, and its sides must be even because 4:2:0 chroma has half the resolution both
    // ways.
    if (x264_ != nullptr || config.memops == nullptr || config.nDstWidth == 0 ||
        config.nDstHeight == 0 || config.nDstWidth % 2 != 0 || config.nDstHeight % 2 != 0 ||
        config.nDstWidth > config.nInputWidth || config.nDstHeight > config.nInputHeight ||
        config.nStride < config.nInputWidth ||
        (config.eInputFormat != VENC_PIXEL_YUV420SP &&
         config.eInputFormat != VENC_PIXEL_YVU420SP)) {
        std::fprintf(stderr, "encoder: base configuration refused\n");
        return -1;
    }
    // Both fields must be set before openX264, which reads the picture size and colour format from
    // them.
    base_ = config;
    csp_ = config.eInputFormat == VENC_PIXEL_YVU420SP ? X264_CSP_NV21 : X264_CSP_NV12;
    return openX264() ? 0 : -1;
}

bool SimEncoder::openX264()
{
    x264_param_t p;
    // Fills the whole structure, so it has to come before the individual settings below.
    if (x264_param_default_preset(&p, "ultrafast", "zerolatency") != 0) {
        return false;
    }
    p.i_log_level = X264_LOG_ERROR;
    p.i_threads = 1;
    p.i_width = static_cast<int>(base_.nDstWidth);
    p.i_height = static_cast<int>(base_.nDstHeight);
    p.i_csp = csp_;
    p.i_fps_num = static_cast<uint32_t>(h264_.nFramerate);
    p.i_fps_den = 1;
    p.i_level_idc = h264_.nLevel;
    p.i_keyint_max = h264_.nMaxKeyInterval;
    p.i_keyint_min = h264_.nMaxKeyInterval;
    p.i_scenecut_threshold = 0; // key frames only at the interval
    p.i_bframe = 0;
    p.b_cabac = h264_.bEntropyCodingCABAC != 0 ? 1 : 0;
    p.analyse.b_transform_8x8 = h264_.nProfile >= 100 ? 1 : 0;
    p.rc.i_rc_method = X264_RC_ABR;
    // x264 counts in kilobits per second: the default 4194304 becomes 4194. Using the same figure
    // for the VBV size allows a buffer of one second.
    p.rc.i_bitrate = h264_.nBitrate / 1000;
    p.rc.i_vbv_max_bitrate = p.rc.i_bitrate;
    p.rc.i_vbv_buffer_size = p.rc.i_bitrate;
    p.rc.i_qp_min = h264_.nMinQp;
    p.rc.i_qp_max = h264_.nMaxQp;
    // Keeps the parameter sets out of the stream; they are taken once from x264_encoder_headers
    // below.
    p.b_repeat_headers = 0;
    p.b_annexb = 1;
    p.b_aud = 0;
    // Applied last because it switches off what the profile does not allow, such as CABAC under
    // baseline, whatever was set above.
    if (x264_param_apply_profile(&p, profileName(h264_.nProfile)) != 0) {
        return false;
    }
    x264_ = x264_encoder_open(&p);
    if (x264_ == nullptr) {
        std::fprintf(stderr, "encoder: x264 refused the configuration\n");
        return false;
    }
    x264_nal_t* nals = nullptr;
    int count = 0;
    if (x264_encoder_headers(x264_, &nals, &count) < 0) {
        // Closing and clearing the pointer keeps the rule that a non-null x264_ means a ready
        // encoder, so init can be tried again.
        x264_encoder_close(x264_);
        x264_ = nullptr;
        return false;
    }
    header_.clear();
    for (int i = 0; i < count; ++i) {
        if (nals[i].i_type == kNalSps || nals[i].i_type == kNalPps) {
            appendNal(&header_, nals[i]);
        }
    }
    // Taken only once header_ is complete, since appending can move its bytes.
    headerRecord_.pBuffer = header_.data();
    headerRecord_.nLength = static_cast<int32_t>(header_.size());
    frame_.reserve(base_.nDstWidth * base_.nDstHeight);
    // scaled_ stays empty when the sizes match, and picture() reads that as "no scaling".
    // Otherwise it holds luma plus half as much chroma: 460800 bytes for 640x480.
    if (base_.nDstWidth != base_.nInputWidth || base_.nDstHeight != base_.nInputHeight) {
        scaled_.resize(static_cast<size_t>(base_.nDstWidth) * base_.nDstHeight * 3 / 2);
    }
    return true;
}

int SimEncoder::addInput(const VencInputBuffer& input)
{
    const std::lock_guard<std::mutex> guard(lock_);
    // Limits only the pictures still waiting, not those already encoded and waiting in used_.
    if (pending_.size() >= kMaxPendingInputs) {
        return -1;
    }
    pending_.push_back(input);
    return 0;
}

const uint8_t* SimEncoder::picture(const VencInputBuffer& input, const uint8_t** chroma,
                                   int* stride)
{
    // Covers full strides and the full input height, so the whole planes are looked up before any
    // pixel is read. Stride 640 and height 480 give 307200 luma and 153600 chroma bytes.
    const size_t lumaBytes = static_cast<size_t>(base_.nStride) * base_.nInputHeight;
    const uint8_t* y = physToHost(input.pAddrPhyY, lumaBytes);
    const uint8_t* c = physToHost(input.pAddrPhyC, lumaBytes / 2);
    if (y == nullptr || c == nullptr) {
        std::fprintf(stderr, "encoder: input at 0x%08x/0x%08x is not in board memory\n",
                     input.pAddrPhyY, input.pAddrPhyC);
        return nullptr;
    }
    // The unscaled planes are board memory itself, not a copy, so the picture must stay unchanged
    // until it has been encoded.
    if (scaled_.empty()) {
        *chroma = c;
        *stride = static_cast<int>(base_.nStride);
        return y;
    }
    const int dw = static_cast<int>(base_.nDstWidth);
    const int dh = static_cast<int>(base_.nDstHeight);
    scalePicture(y, c, static_cast<int>(base_.nStride), static_cast<int>(base_.nInputWidth),
                 static_cast<int>(base_.nInputHeight), dw, dh, scaled_.data());
    *chroma = scaled_.data() + static_cast<size_t>(dw) * dh;
    *stride = dw;
    return scaled_.data();
}

int SimEncoder::encodeOne()
{
    const std::lock_guard<std::mutex> guard(lock_);
    if (x264_ == nullptr || pending_.empty()) {
        return -1;
    }
    const VencInputBuffer input = pending_.front();
    // Removed before anything can fail, so a failing picture is not retried and does not appear in
    // used_.
    pending_.pop_front();
    if (faultActive(fault::kEncoderFrame)) {
        return -1;
    }
    const uint8_t* chroma = nullptr;
    int stride = 0;
    const uint8_t* luma = picture(input, &chroma, &stride);
    if (luma == nullptr) {
        return -1;
    }
    x264_picture_t in;
    x264_picture_init(&in);
    in.img.i_csp = csp_;
    in.img.i_plane = 2;
    // x264 declares its planes non-const but only reads the input picture.
    in.img.plane[0] = const_cast<uint8_t*>(luma);
    in.img.plane[1] = const_cast<uint8_t*>(chroma);
    in.img.i_stride[0] = stride;
    in.img.i_stride[1] = stride;
    // Counts pictures rather than time; the frame rate set at opening gives the count its meaning.
    in.i_pts = pts_++;
    x264_picture_t out;
    x264_nal_t* nals = nullptr;
    int count = 0;
    const int bytes = x264_encoder_encode(x264_, &nals, &count, &in, &out);
    // Zero means x264 produced no frame. With zerolatency and no B-frames a picture yields its
    // frame in the same call, so zero is treated as a failure too.
    if (bytes <= 0) {
        return -1;
    }
    frame_.clear();
    for (int i = 0; i < count; ++i) {
        const int type = nals[i].i_type;
        // Leaves only picture data in the frame; callers get the parameter sets through
        // getParameter.
        if (type != kNalSei && type != kNalAud && type != kNalSps && type != kNalPps) {
            appendNal(&frame_, nals[i]);
        }
    }
    if (!ring_.push(frame_.data(), frame_.size(), out.b_keyframe != 0,
                    faultActive(fault::kEncoderSplit))) {
        std::fprintf(stderr, "encoder: bitstream ring full\n");
        return -1;
    }
    // Reached only when the frame is in the ring, so takeUsedInput reports successfully encoded
    // pictures, oldest first.
    used_.push_back(input);
    return 0;
}

int SimEncoder::takeUsedInput(VencInputBuffer* input)
{
    const std::lock_guard<std::mutex> guard(lock_);
    if (used_.empty()) {
        return -1;
    }
    if (input != nullptr) {
        *input = used_.front();
    }
    used_.pop_front();
    return 0;
}

int SimEncoder::fetch(VencOutputBuffer* output)
{
    if (output == nullptr) {
        return -1;
    }
    const std::lock_guard<std::mutex> guard(lock_);
    BitstreamRing::Segments s;
    // The fault is tested first, so an injected failure does not mark the frame as fetched and a
    // later call can still deliver it.
    if (faultActive(fault::kEncoderBitstream) || !ring_.fetch(&s)) {
        return -1;
    }
    std::memset(output, 0, sizeof *output);
    output->nSize0 = static_cast<uint32_t>(s.size0);
    output->nSize1 = static_cast<uint32_t>(s.size1);
    // These point into the ring and hold only until the frame is released.
    output->pData0 = const_cast<unsigned char*>(s.data0);
    output->pData1 = const_cast<unsigned char*>(s.data1);
    output->nFlag = s.keyFrame ? 1U : 0U;
    return 0;
}

int SimEncoder::release()
{
    const std::lock_guard<std::mutex> guard(lock_);
    return ring_.release() ? 0 : -1;
}

} // namespace sim
