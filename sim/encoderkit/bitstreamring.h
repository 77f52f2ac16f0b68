#pragma once
// The encoder's bitstream ring: encoded frames are laid one after another
// into a fixed ring of bytes and handed out in order; a frame that runs past
// the end of the ring continues at its start and is handed out in two
// segments. A frame's bytes stay put until it is released.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace sim {

class BitstreamRing {
public:
    struct Segments {
        const uint8_t* data0 = nullptr;
        size_t size0 = 0;
        const uint8_t* data1 = nullptr;
        size_t size1 = 0;
        bool keyFrame = false;
    };

    explicit BitstreamRing(size_t capacity);

    // Copies one frame in. splitAlways hands even a frame that fits out in
    // two halves. False when the frame does not fit beside those not yet
    // released.
    bool push(const uint8_t* data, size_t size, bool keyFrame, bool splitAlways);
    // The oldest frame not yet fetched; false when there is none.
    bool fetch(Segments* out);
    // Releases the oldest fetched frame; false when none is fetched.
    bool release();

    size_t capacity() const { return bytes_.size(); }
    size_t used() const { return used_; }

private:
    struct Frame {
        size_t start;
        size_t size;
        size_t split; // bytes in the first segment
        bool keyFrame;
        bool fetched;
    };
    std::vector<uint8_t> bytes_;
    size_t head_ = 0; // where the next frame starts
    size_t used_ = 0;
    std::deque<Frame> frames_;
};

} // namespace sim
