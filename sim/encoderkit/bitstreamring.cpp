/*
 * Keeps frames in a fixed byte ring beside a queue of records that say where each starts, where it
 * splits and whether it was fetched. push copies in at head_, fetch lends out pointers into the
 * ring, and release frees space from the front, so frames leave in push order. Nothing here locks;
 * the caller must serialise the calls.
 */
#include "bitstreamring.h"

#include <algorithm>
#include <cstring>

namespace sim {

BitstreamRing::BitstreamRing(size_t capacity) : bytes_(capacity) {}

bool BitstreamRing::push(const uint8_t* data, size_t size, bool keyFrame, bool splitAlways)
{
    const size_t cap = bytes_.size();
    if (size == 0 || used_ + size > cap) {
        return false;
    }
    // With capacity 10, head_ 8 and size 5, two bytes fill the end and three go to the start;
    // split is 2 and head_ becomes 3.
    const size_t toEnd = cap - head_;
    const size_t first = std::min(size, toEnd);
    std::memcpy(bytes_.data() + head_, data, first);
    if (first < size) {
        std::memcpy(bytes_.data(), data + first, size - first);
    }
    size_t split = first;
    if (split == size && splitAlways && size >= 2) {
        split = size / 2;
    }
    frames_.push_back({head_, size, split, keyFrame, false});
    head_ = (head_ + size) % cap;
    used_ += size;
    return true;
}

bool BitstreamRing::fetch(Segments* out)
{
    for (Frame& f : frames_) {
        if (f.fetched) {
            continue;
        }
        f.fetched = true;
        out->data0 = bytes_.data() + f.start;
        out->size0 = f.split;
        out->size1 = f.size - f.split;
        // The second segment follows the first, or starts the ring after a wrap.
        const size_t second = (f.start + f.split) % bytes_.size();
        out->data1 = out->size1 == 0 ? nullptr : bytes_.data() + second;
        out->keyFrame = f.keyFrame;
        return true;
    }
    return false;
}

bool BitstreamRing::release()
{
    if (frames_.empty() || !frames_.front().fetched) {
        return false;
    }
    used_ -= frames_.front().size;
    frames_.pop_front();
    return true;
}

} // namespace sim
