#include "AlsaCapture.h"

#include <alsa/asoundlib.h>

namespace pexa {

namespace {

constexpr int kWaitMs = 100;

std::string describe(const char* step, int err)
{
    return std::string(step) + ": " + snd_strerror(err);
}

} // namespace

AlsaCapture::~AlsaCapture()
{
    close();
}

bool AlsaCapture::open(const std::string& device, unsigned channels, unsigned rate, int bits,
                       unsigned periodFrames, unsigned periodCount, std::string* error)
{
    close();
    snd_pcm_t* pcm = nullptr;
    int err = snd_pcm_open(&pcm, device.c_str(), SND_PCM_STREAM_CAPTURE, 0);
    if (err < 0) {
        *error = describe("snd_pcm_open", err);
        return false;
    }

    snd_pcm_hw_params_t* hw = nullptr;
    snd_pcm_hw_params_alloca(&hw);
    const snd_pcm_format_t format = bits == 32 ? SND_PCM_FORMAT_S32_LE : SND_PCM_FORMAT_S16_LE;
    snd_pcm_uframes_t period = periodFrames;
    snd_pcm_uframes_t buffer = static_cast<snd_pcm_uframes_t>(periodFrames) * periodCount;
    const char* step = nullptr;
    if ((err = snd_pcm_hw_params_any(pcm, hw)) < 0) {
        step = "hw_params_any";
    } else if ((err = snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED)) < 0) {
        step = "set_access";
    } else if ((err = snd_pcm_hw_params_set_format(pcm, hw, format)) < 0) {
        step = "set_format";
    } else if ((err = snd_pcm_hw_params_set_channels(pcm, hw, channels)) < 0) {
        step = "set_channels";
    } else if ((err = snd_pcm_hw_params_set_rate(pcm, hw, rate, 0)) < 0) {
        step = "set_rate";
    } else if ((err = snd_pcm_hw_params_set_period_size_near(pcm, hw, &period, nullptr)) < 0) {
        step = "set_period_size";
    } else if ((err = snd_pcm_hw_params_set_buffer_size_near(pcm, hw, &buffer)) < 0) {
        step = "set_buffer_size";
    } else if ((err = snd_pcm_hw_params(pcm, hw)) < 0) {
        step = "hw_params";
    }
    if (step) {
        *error = describe(step, err);
        snd_pcm_close(pcm);
        return false;
    }
    snd_pcm_uframes_t actualBuffer = 0;
    snd_pcm_hw_params_get_buffer_size(hw, &actualBuffer);
    mPcm = pcm;
    mBufferFrames = actualBuffer;
    mFrameBytes = static_cast<size_t>(snd_pcm_frames_to_bytes(pcm, 1));
    return true;
}

long AlsaCapture::read(void* buffer, size_t frames, std::string* error)
{
    if (!mPcm) {
        *error = "not open";
        return -EBADF;
    }
    auto* out = static_cast<char*>(buffer);
    size_t done = 0;
    while (done < frames) {
        snd_pcm_sframes_t got = snd_pcm_readi(mPcm, out + done * mFrameBytes, frames - done);
        if (got == -EAGAIN || got == -EINTR) {
            snd_pcm_wait(mPcm, kWaitMs);
            continue;
        }
        if (got < 0) {
            // An overrun or a suspend: the frames lost are gone; go on with new ones.
            const int err = snd_pcm_recover(mPcm, static_cast<int>(got), 1);
            if (err < 0) {
                *error = describe("snd_pcm_readi", static_cast<int>(got));
                return done ? static_cast<long>(done) : err;
            }
            continue;
        }
        if (got == 0) {
            *error = "stream ended";
            return done ? static_cast<long>(done) : -ENODATA;
        }
        done += static_cast<size_t>(got);
    }
    return static_cast<long>(done);
}

void AlsaCapture::close()
{
    if (mPcm) {
        snd_pcm_close(mPcm);
    }
    mPcm = nullptr;
    mBufferFrames = 0;
    mFrameBytes = 0;
}

} // namespace pexa
