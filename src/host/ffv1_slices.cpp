/*
 * Lets an FFV1 packet be rebuilt from fresh bytes for the slices that changed and cached bytes for
 * the rest. Each frame goes compare, then fill for the encoder's input, then take with the
 * encoder's packet. changed_ links the three calls. cached_ says whether the last take split its
 * packet and so left a full cache for the next frame to splice from.
 */
#include "host/ffv1_slices.h"

#include <algorithm>
#include <cstring>

namespace host {

Ffv1Slices::Ffv1Slices(uint32_t width, uint32_t height) : width_(width) {
    // The encoder's own division of the picture.
    for (uint32_t i = 0; i < kCount; ++i) {
        const uint32_t sx = i % kColumns, sy = i / kColumns;
        // Integer division spreads the remainder over the columns: a width of 10 gives column
        // edges 0, 2, 5, 7 and 10.
        rects_[i] = {width * sx / kColumns, width * (sx + 1) / kColumns, height * sy / kRows,
                     height * (sy + 1) / kRows};
    }
}

void Ffv1Slices::compare(const uint8_t* current, const uint8_t* previous) {
    for (size_t i = 0; i < kCount; ++i) {
        const Rect& r = rects_[i];
        // Before the first compare there is no earlier picture, so every slice counts as changed;
        // otherwise the row loop stops at the first row that differs.
        bool differs = !compared_;
        for (uint32_t y = r.y0; y < r.y1 && !differs; ++y) {
            const size_t at = (size_t(y) * width_ + r.x0) * 4;
            differs = std::memcmp(current + at, previous + at, size_t(r.x1 - r.x0) * 4) != 0;
        }
        changed_[i] = differs;
    }
    compared_ = true;
}

bool Ffv1Slices::anyChanged() const {
    return std::find(changed_.begin(), changed_.end(), true) != changed_.end();
}

bool Ffv1Slices::canSplice() const {
    return cached_;
}

void Ffv1Slices::fill(const uint8_t* current, bool splicing, uint8_t* data, int linesize) const {
    for (size_t i = 0; i < kCount; ++i) {
        const Rect& r = rects_[i];
        const size_t bytes = size_t(r.x1 - r.x0) * 4;
        for (uint32_t y = r.y0; y < r.y1; ++y) {
            uint8_t* to = data + size_t(y) * size_t(linesize) + size_t(r.x0) * 4;
            // A black slice costs the encoder next to nothing; take later puts back its cached
            // bytes.
            if (splicing && !changed_[i])
                std::memset(to, 0, bytes);
            else
                std::memcpy(to, current + (size_t(y) * width_ + r.x0) * 4, bytes);
        }
    }
}

// Each slice ends with its size in 3 bytes (big-endian), then, with
// checksums, an error byte and a CRC of 4: the packet is read from the back.
bool Ffv1Slices::split(const uint8_t* data, size_t size) {
    // With checksums the trailer is 3 + 5 = 8 bytes.
    const size_t trailer = 3 + (kChecksums ? 5 : 0);
    size_t end = size;
    for (int i = kCount - 1; i >= 0; --i) {
        if (end < trailer) return false;
        const uint8_t* t = data + end - trailer;
        // The stored length leaves out the trailer: a stored 256 makes a piece of 264 bytes, which
        // ends where the later slice's piece begins.
        const size_t length = (size_t(t[0]) << 16 | size_t(t[1]) << 8 | t[2]) + trailer;
        if (length > end) return false;
        pieces_[size_t(i)] = {end - length, length};
        end -= length;
    }
    // Bytes left before slice 0 mean the packet did not hold exactly kCount slices.
    return end == 0;
}

bool Ffv1Slices::take(const uint8_t* data, size_t size, bool splicing,
                      std::vector<uint8_t>& whole) {
    // A packet that cannot be split is usable as it is only when nothing was blacked out; clearing
    // cached_ keeps the next frame from splicing.
    if (!split(data, size)) {
        cached_ = false;
        whole.assign(data, data + size);
        return !splicing;
    }
    whole.clear();
    for (size_t i = 0; i < kCount; ++i) {
        // When splicing, only the changed slices refresh the cache; the others reuse the previous
        // frame's bytes.
        if (!splicing || changed_[i])
            cache_[i].assign(data + pieces_[i].first, data + pieces_[i].first + pieces_[i].second);
        whole.insert(whole.end(), cache_[i].begin(), cache_[i].end());
    }
    cached_ = true;
    return true;
}

} // namespace host
