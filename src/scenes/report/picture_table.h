#pragma once
#include <cstdint>

namespace scenes::report {

inline constexpr uint8_t kPictureCount = 9;
inline constexpr uint32_t kPictureRows = 168; // every picture; not stored
inline constexpr uint32_t kPictureEntrySize = 8;

// One row of the picture table: the picture's width and where it starts in
// the block appended to the executable.
struct PictureEntry {
    uint32_t width;
    uint32_t offset;
};

// The picture table as the program carries it: nine rows of two
// little-endian 32-bit fields.
class PictureTable {
  public:
    explicit PictureTable(const uint8_t* rows) : rows_(rows) {}

    PictureEntry entry(uint8_t picture) const {
        const uint8_t* row = rows_ + picture * kPictureEntrySize;
        return {field(row), field(row + 4)};
    }

  private:
    static uint32_t field(const uint8_t* p) {
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }

    const uint8_t* rows_;
};

} // namespace scenes::report
