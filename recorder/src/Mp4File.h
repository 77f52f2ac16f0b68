#pragma once
// One MP4 file written through libavformat (its "mov" muxer with the major
// brand "mp42", which takes H.264 and stereo A-law). Tracks are added
// before the first sample; the file's header is written with the first
// sample, so the H.264 configuration must be known by then.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct AVFormatContext;
struct AVStream;

namespace pexa {

class Mp4File {
public:
    Mp4File() = default;
    ~Mp4File();
    Mp4File(const Mp4File&) = delete;
    Mp4File& operator=(const Mp4File&) = delete;

    // Creates (truncates) the file; false when it cannot be written.
    bool create(const char* path);
    bool isOpen() const { return mContext != nullptr; }

    // Track identifiers start at 1; 0 means the track was not added.
    uint32_t addH264Track(int width, int height, int timeScale);
    uint32_t addALawTrack(int sampleRate, int channels);

    // The avcC record of an H.264 track; only before the first sample.
    bool setDecoderConfiguration(uint32_t track, const std::vector<uint8_t>& avcC);
    bool headerWritten() const { return mHeaderWritten; }

    // One sample of duration ticks of its track's time scale.
    bool writeSample(uint32_t track, const uint8_t* data, size_t size, int64_t duration, bool sync);

    // Writes the index and closes the file; false when that failed.
    bool close();

private:
    struct Track {
        int timeScale = 0;
        int64_t nextDts = 0;
    };

    // A new stream with its time base, registered as the next track; null
    // when no more can be added.
    AVStream* addStream(int timeScale);
    bool writeHeader();
    void release();

    AVFormatContext* mContext = nullptr;
    std::vector<Track> mTracks;
    bool mHeaderWritten = false;
    bool mFailed = false;
    std::string mPath;
};

} // namespace pexa
