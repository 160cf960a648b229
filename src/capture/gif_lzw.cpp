/*
 * Turns 8-bit pixels into GIF LZW data appended to out. begin writes the minimum code size and a
 * clear code, put grows the current string one pixel at a time by looking up its prefix-and-pixel
 * pair in an open-addressed hash table, and end writes the last string and the end code. emit
 * packs codes least significant bit first into a 255-byte block, and flushBlock copies that block
 * out behind its length byte. Calls go begin, any number of put, then end.
 */
#include "capture/gif_lzw.h"

#include <cstring>

namespace host {

namespace {

constexpr uint32_t kMinimumCodeSize = 8;
// Clear is 256 and end is 257, so the first string added gets code 258.
constexpr uint32_t kClear = 1u << kMinimumCodeSize;
constexpr uint32_t kEnd = kClear + 1;
constexpr uint32_t kMostCodes = 4096;

// The mask needs slots to be a power of two.
uint32_t slotOf(uint32_t key, uint32_t slots) {
    return (key * 2654435761u) >> 19 & (slots - 1);
}

} // namespace

void GifLzw::begin(std::vector<uint8_t>& out) {
    out_ = &out;
    out.push_back(kMinimumCodeSize);
    bits_ = 0;
    bitCount_ = 0;
    blockSize_ = 0;
    hasPrefix_ = false;
    size_ = kMinimumCodeSize + 1;
    // keys_ is not zeroed here: this clear code runs clearTable inside emit, so begin must come
    // before any put.
    emit(kClear);
}

void GifLzw::clearTable() {
    std::memset(keys_, 0, sizeof keys_);
    next_ = kEnd + 1;
    size_ = kMinimumCodeSize + 1;
}

void GifLzw::put(uint8_t pixel) {
    if (!hasPrefix_) {
        prefix_ = pixel;
        hasPrefix_ = true;
        return;
    }
    // The 1 keeps 0 free to mean an empty slot: prefix 0 with pixel 0 gives key 1.
    const uint32_t key = 1 + (prefix_ << 8 | pixel);
    uint32_t slot = slotOf(key, kSlots);
    // Linear probing; a hit extends the string, and a miss ends at the free slot where the new
    // string goes.
    while (keys_[slot] != 0) {
        if (keys_[slot] == key) {
            prefix_ = codes_[slot];
            return;
        }
        slot = (slot + 1) & (kSlots - 1);
    }
    emit(prefix_);
    if (next_ < kMostCodes) {
        keys_[slot] = key;
        codes_[slot] = static_cast<uint16_t>(next_++);
    } else {
        // Once 4096 codes exist, nothing is added: a clear resets the table and the code width.
        emit(kClear);
    }
    prefix_ = pixel;
}

void GifLzw::end() {
    if (hasPrefix_) emit(prefix_);
    emit(kEnd);
    // The final code's leftover bits fill one last, partly used byte.
    if (bitCount_ > 0) {
        block_[blockSize_++] = static_cast<uint8_t>(bits_);
        if (blockSize_ == sizeof block_) flushBlock();
    }
    flushBlock();
    out_->push_back(0);
}

void GifLzw::emit(uint32_t code) {
    // With 3 bits pending and 9-bit codes, this code takes bits 3 to 11; at most 7 left over plus
    // 12 fit in 32 bits.
    bits_ |= code << bitCount_;
    bitCount_ += size_;
    while (bitCount_ >= 8) {
        block_[blockSize_++] = static_cast<uint8_t>(bits_);
        if (blockSize_ == sizeof block_) flushBlock();
        bits_ >>= 8;
        bitCount_ -= 8;
    }
    // A reader adds its string one code later than we do, so it widens its
    // codes only after this one: widen here too, before the string is added.
    if (code == kClear)
        clearTable();
    else if (next_ == 1u << size_ && size_ < 12)
        ++size_;
}

void GifLzw::flushBlock() {
    // A zero length byte would end the image data, so an empty block is not written.
    if (blockSize_ == 0) return;
    out_->push_back(static_cast<uint8_t>(blockSize_));
    out_->insert(out_->end(), block_, block_ + blockSize_);
    blockSize_ = 0;
}

} // namespace host
