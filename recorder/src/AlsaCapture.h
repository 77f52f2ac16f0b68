#pragma once
// One capture stream of an ALSA device, interleaved, opened with the exact
// channel count, rate and sample format asked for.

#include <cstddef>
#include <string>

struct _snd_pcm; // NOLINT(bugprone-reserved-identifier): alsa-lib's own name of snd_pcm_t

namespace pexa {

class AlsaCapture {
public:
    AlsaCapture() = default;
    ~AlsaCapture();
    AlsaCapture(const AlsaCapture&) = delete;
    AlsaCapture& operator=(const AlsaCapture&) = delete;

    // bits is 16 or 32. On failure the reason is in *error.
    bool open(const std::string& device, unsigned channels, unsigned rate, int bits,
              unsigned periodFrames, unsigned periodCount, std::string* error);
    bool isOpen() const { return mPcm != nullptr; }

    // The device's buffer, in frames.
    size_t bufferFrames() const { return mBufferFrames; }
    size_t frameBytes() const { return mFrameBytes; }

    // Blocks until frames frames are read or the stream fails. Returns the
    // frames read (an overrun is recovered and the read goes on), or a
    // negative errno when the stream cannot go on; *error then says why.
    long read(void* buffer, size_t frames, std::string* error);

    void close();

private:
    _snd_pcm* mPcm = nullptr;
    size_t mBufferFrames = 0;
    size_t mFrameBytes = 0;
};

} // namespace pexa
