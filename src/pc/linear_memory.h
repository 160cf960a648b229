/*
 * Holds the machine's 2 MB address space as one zeroed byte vector, read and written little-endian
 * a byte, a word or a doubleword at a time.
 */
#pragma once
#include <cstdint>
#include <vector>

namespace pc {

// The flat address space: conventional memory, the VGA window at 0xA0000 and
// a little above 1 MB. Allocated once, with the machine.
class LinearMemory {
  public:
    static constexpr uint32_t kSize = 0x200000;
    static constexpr uint32_t kVgaWindow = 0xA0000;
    static constexpr uint32_t kVgaWindowSize = 0x10000;

    LinearMemory() : bytes_(kSize, 0) {}

    uint8_t* at(uint32_t linear) { return bytes_.data() + linear; }
    const uint8_t* at(uint32_t linear) const { return bytes_.data() + linear; }
    bool contains(uint32_t linear, uint32_t length) const {
        // Written as a subtraction so a large length cannot wrap linear + length: linear 0x1FFFFE
        // passes with length 2 and fails with length 3.
        return linear <= kSize && length <= kSize - linear;
    }

    uint16_t read16(uint32_t linear) const {
        // Little-endian: bytes 0x34 then 0x12 read as 0x1234. The caller keeps linear + 1 below
        // kSize.
        return static_cast<uint16_t>(bytes_[linear] | (bytes_[linear + 1] << 8));
    }
    uint32_t read32(uint32_t linear) const {
        return uint32_t(read16(linear)) | (uint32_t(read16(linear + 2)) << 16);
    }
    void write16(uint32_t linear, uint16_t v) {
        bytes_[linear] = static_cast<uint8_t>(v);
        bytes_[linear + 1] = static_cast<uint8_t>(v >> 8);
    }
    void write32(uint32_t linear, uint32_t v) {
        write16(linear, static_cast<uint16_t>(v));
        write16(linear + 2, static_cast<uint16_t>(v >> 16));
    }

  private:
    std::vector<uint8_t> bytes_;
};

} // namespace pc
