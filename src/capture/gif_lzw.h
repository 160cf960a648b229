#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace host {

// The LZW code of a GIF image with 8-bit pixels, appended to out as the
// image's data: the minimum code size, sub-blocks of at most 255 bytes and
// the terminating empty block. Codes grow from 9 to 12 bits; a full table
// starts again with a clear code.
class GifLzw {
  public:
    void begin(std::vector<uint8_t>& out);
    void put(uint8_t pixel);
    void end();

  private:
    void emit(uint32_t code);
    void clearTable();
    void flushBlock();

    static constexpr uint32_t kSlots = 8192; // a power of two above the 4,096 codes

    std::vector<uint8_t>* out_ = nullptr;
    uint32_t keys_[kSlots]; // 1 + (prefix << 8 | pixel); 0 is free
    uint16_t codes_[kSlots];
    uint32_t next_ = 0; // the code the next new string gets
    uint32_t size_ = 0; // bits a code
    uint32_t prefix_ = 0;
    bool hasPrefix_ = false;
    uint32_t bits_ = 0;
    uint32_t bitCount_ = 0;
    uint8_t block_[255];
    size_t blockSize_ = 0;
};

} // namespace host
