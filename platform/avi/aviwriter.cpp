// The AVI writer: RIFF 'AVI ' with one video stream, chunks in a 'movi' list
// and an 'idx1' index. The headers have a fixed size, so they are written
// once at open and rewritten in place when the stream is declared and when
// the file is closed.
#include "platform/aviwriter.h"

#include "platform/sys.h"

#include <fcntl.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Writes video frames to a file as they arrive, keeping only sizes, offsets and flags in memory.
// Opening writes provisional headers, so the first chunk starts right behind them; each frame is
// then appended at the file position and entered in the index. Declaring the video rewrites the
// headers by position, which leaves the append point alone, and closing does the same after
// appending the index. A failed write or a full file sets a flag that refuses later frames and
// makes closing report failure.
constexpr uint32_t kAvifHasIndex = 0x10;
constexpr uint32_t kAviifKeyFrame = 0x10;

// Byte positions of the fixed headers.
constexpr size_t kHdrlListSize = 4 + (8 + 56) + (12 + (8 + 56) + (8 + 40));
// Comes to 224: 12 for the RIFF header, 8 + 192 for the header list, 12 for the 'movi' list header
// and its fourcc.
constexpr size_t kHeaderBytes = 12 + 8 + kHdrlListSize + 12; // up to the first chunk
// The RIFF size is a 32-bit field, so the total it states must fit.
constexpr uint64_t kMaxRiffBytes = 0xFFFFFFFFULL;

struct IndexEntry {
    uint32_t flags;
    uint32_t offset; // from the 'movi' fourcc to the chunk's header
    uint32_t size;
};

class LittleEndianBuffer {
public:
    void fourcc(const char* code) { bytes_.insert(bytes_.end(), code, code + 4); }
    void u32(uint32_t v)
    {
        // Low byte first whatever the host's byte order: 0x0102 becomes 02 01 00 00.
        for (int i = 0; i < 4; ++i) {
            bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
        }
    }
    void u16(uint16_t v)
    {
        bytes_.push_back(static_cast<uint8_t>(v));
        bytes_.push_back(static_cast<uint8_t>(v >> 8));
    }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

// Writes every byte: at offset when it is given (the file position stays),
// else at the file position.
bool writeAll(int fd, const void* data, size_t size, off_t offset = -1)
{
    const auto* p = static_cast<const uint8_t*>(data);
    while (size > 0) {
        const ssize_t n = offset < 0 ? plat::write(fd, p, size) : plat::pwrite(fd, p, size, offset);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // Zero bytes written counts as failure, or the loop might never end. With size 0 the loop
        // is skipped, so data may then be null.
        if (n <= 0) {
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
        if (offset >= 0) {
            offset += n;
        }
    }
    return true;
}

} // namespace

// State of one open file, created by AVI_open_output_file and freed by AVI_close. The index and
// moviBytes must advance together, because sizes and offsets are derived from both.
struct AviOutput {
    int fd = -1;
    bool failed = false;
    int width = 0;
    int height = 0;
    uint32_t rate = 0; // frames per second = rate / scale
    uint32_t scale = 1;
    char compressor[4] = {0, 0, 0, 0};
    uint64_t moviBytes = 4; // the 'movi' fourcc and every chunk after it
    uint32_t maxChunk = 0;
    std::vector<IndexEntry> index;

    // Leaves out the first eight bytes of the file, as RIFF sizes do, and counts the idx1 chunk
    // before it exists. No frames give 4 + 200 + 8 + 4 + 8 = 224; a 5-byte frame adds 14 for its
    // padded chunk and 16 for its index entry, giving 254.
    uint64_t riffBytes() const
    {
        return 4 + (8 + kHdrlListSize) + 8 + moviBytes + 8 + 16 * index.size();
    }

    std::vector<uint8_t> headers() const
    {
        const auto frames = static_cast<uint32_t>(index.size());
        // Rate 0 means no video is declared yet and must not be divided by. A rate of 29970 with
        // scale 1000 gives 33367 microseconds.
        const uint32_t usPerFrame =
            rate == 0 ? 0 : static_cast<uint32_t>(std::llround(1e6 * scale / rate));
        LittleEndianBuffer b;
        b.fourcc("RIFF");
        b.u32(static_cast<uint32_t>(riffBytes()));
        b.fourcc("AVI ");
        b.fourcc("LIST");
        b.u32(static_cast<uint32_t>(kHdrlListSize));
        b.fourcc("hdrl");
        b.fourcc("avih");
        b.u32(56);
        b.u32(usPerFrame);
        // Peak bytes per second, as if every frame were the largest: 50000 bytes at 40000
        // microseconds give 1250000. The product needs 64 bits.
        b.u32(usPerFrame == 0 ? 0
                              : static_cast<uint32_t>(uint64_t{maxChunk} * 1000000 / usPerFrame));
        b.u32(0);             // padding granularity
        b.u32(kAvifHasIndex); // flags
        b.u32(frames);
        b.u32(0); // initial frames
        b.u32(1); // streams
        b.u32(maxChunk);
        b.u32(static_cast<uint32_t>(width));
        b.u32(static_cast<uint32_t>(height));
        for (int i = 0; i < 4; ++i) {
            b.u32(0);
        }
        b.fourcc("LIST");
        b.u32(4 + (8 + 56) + (8 + 40));
        b.fourcc("strl");
        b.fourcc("strh");
        b.u32(56);
        b.fourcc("vids");
        b.fourcc(compressor);
        b.u32(0); // flags
        b.u16(0); // priority
        b.u16(0); // language
        b.u32(0); // initial frames
        b.u32(scale);
        b.u32(rate);
        b.u32(0); // start
        b.u32(frames);
        b.u32(maxChunk);
        b.u32(0xFFFFFFFFU); // quality: default
        b.u32(0);           // sample size: varies
        b.u16(0);
        b.u16(0);
        b.u16(static_cast<uint16_t>(width));
        b.u16(static_cast<uint16_t>(height));
        b.fourcc("strf");
        b.u32(40);
        b.u32(40); // BITMAPINFOHEADER size
        b.u32(static_cast<uint32_t>(width));
        b.u32(static_cast<uint32_t>(height));
        b.u16(1);  // planes
        b.u16(24); // bits per pixel
        b.fourcc(compressor);
        b.u32(static_cast<uint32_t>(width * height * 3));
        for (int i = 0; i < 4; ++i) {
            b.u32(0);
        }
        b.fourcc("LIST");
        b.u32(static_cast<uint32_t>(moviBytes));
        b.fourcc("movi");
        return b.bytes();
    }

    bool rewriteHeaders()
    {
        const std::vector<uint8_t> h = headers();
        // Any other length would overwrite the first chunk or leave a gap before it, so it is
        // refused before writing.
        return h.size() == kHeaderBytes && writeAll(fd, h.data(), h.size(), 0);
    }
};

AviOutput* AVI_open_output_file(const char* path)
{
    if (path == nullptr) {
        return nullptr;
    }
    const int fd = plat::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        std::fprintf(stderr, "AVI: cannot create %s: %s\n", path, std::strerror(errno));
        return nullptr;
    }
    auto* avi = new AviOutput;
    avi->fd = fd;
    std::memcpy(avi->compressor, "\0\0\0\0", 4);
    const std::vector<uint8_t> h = avi->headers();
    // Written without an offset, so the file position ends where the first chunk belongs.
    if (!writeAll(fd, h.data(), h.size())) {
        std::fprintf(stderr, "AVI: cannot write the headers of %s: %s\n", path,
                     std::strerror(errno));
        plat::close(fd);
        delete avi;
        return nullptr;
    }
    return avi;
}

void AVI_set_video(AviOutput* avi, int width, int height, double fps, const char* compressor)
{
    if (avi == nullptr) {
        return;
    }
    avi->width = width;
    avi->height = height;
    // A whole rate such as 25 is stored as 25/1; 29.97 becomes 29970/1000, keeping three decimals.
    if (fps > 0 && std::fabs(fps - std::round(fps)) < 1e-9) {
        avi->rate = static_cast<uint32_t>(std::lround(fps));
        avi->scale = 1;
    } else {
        avi->rate = fps > 0 ? static_cast<uint32_t>(std::llround(fps * 1000)) : 0;
        avi->scale = 1000;
    }
    std::memset(avi->compressor, 0, 4);
    if (compressor != nullptr) {
        // A shorter code keeps zeros behind it; a longer one is cut to four bytes, with no
        // terminator stored.
        std::memcpy(avi->compressor, compressor, strnlen(compressor, 4));
    }
    if (!avi->rewriteHeaders()) {
        avi->failed = true;
    }
}

int AVI_write_frame(AviOutput* avi, const char* data, long bytes, int keyframe)
{
    if (avi == nullptr || bytes < 0 || (bytes > 0 && data == nullptr)) {
        return -1;
    }
    const auto size = static_cast<uint32_t>(bytes);
    // Chunks start at even offsets, so an odd size takes a pad byte that the stored size leaves
    // out: 5 bytes occupy 8 + 5 + 1 = 14.
    const uint64_t chunkBytes = 8 + uint64_t{size} + (size & 1U);
    // The 16 reserves this frame's index entry, so the index still fits when the file is closed.
    if (avi->failed || avi->riffBytes() + chunkBytes + 16 > kMaxRiffBytes) {
        avi->failed = true;
        return -1;
    }
    LittleEndianBuffer head;
    head.fourcc("00dc");
    head.u32(size);
    const uint8_t pad = 0;
    const bool ok = writeAll(avi->fd, head.bytes().data(), 8) && writeAll(avi->fd, data, size) &&
                    ((size & 1U) == 0 || writeAll(avi->fd, &pad, 1));
    if (!ok) {
        // The chunk is torn: nothing after it can be trusted.
        std::fprintf(stderr, "AVI: frame %zu not written: %s\n", avi->index.size(),
                     std::strerror(errno));
        avi->failed = true;
        return -1;
    }
    // Entered only once the whole chunk is written, and before moviBytes grows, since the offset
    // is the chunk's start: the first frame gets 4, and after a 5-byte frame the next gets 18.
    avi->index.push_back(
        {keyframe != 0 ? kAviifKeyFrame : 0U, static_cast<uint32_t>(avi->moviBytes), size});
    avi->moviBytes += chunkBytes;
    if (size > avi->maxChunk) {
        avi->maxChunk = size;
    }
    return 0;
}

int AVI_close(AviOutput* avi)
{
    if (avi == nullptr) {
        return -1;
    }
    bool ok = !avi->failed;
    if (ok) {
        LittleEndianBuffer idx;
        idx.fourcc("idx1");
        idx.u32(static_cast<uint32_t>(16 * avi->index.size()));
        for (const IndexEntry& e : avi->index) {
            idx.fourcc("00dc");
            idx.u32(e.flags);
            idx.u32(e.offset);
            idx.u32(e.size);
        }
        // The index goes at the file position, right after the last chunk. The headers follow with
        // the final counts, and the sync comes last to cover both.
        ok = writeAll(avi->fd, idx.bytes().data(), idx.bytes().size()) && avi->rewriteHeaders() &&
             plat::fdatasync(avi->fd) == 0;
        if (!ok) {
            std::fprintf(stderr, "AVI: index or headers not written: %s\n", std::strerror(errno));
        }
    }
    if (plat::close(avi->fd) != 0) {
        ok = false;
    }
    // Freed on failure too, so the handle must not be used again whatever is returned.
    delete avi;
    return ok ? 0 : -1;
}

int AVI_fileno(const AviOutput* avi)
{
    // The descriptor still belongs to avi, and AVI_close closes it.
    return avi == nullptr ? -1 : avi->fd;
}

long AVI_video_frames(const AviOutput* avi)
{
    // Counts completely written frames only, as a failed one never enters the index.
    return avi == nullptr ? 0 : static_cast<long>(avi->index.size());
}
