#pragma once
#include <cstdint>

namespace scenes::report {

// A picture's colours 8..255 as 6-bit red, green, blue triples.
inline constexpr uint32_t kPicturePaletteBytes = 744;
// Records lie this far apart; the last one stores only its colours.
inline constexpr uint32_t kPicturePaletteStride = 768;

// The table of PicturePalette records, one per picture.
class PicturePalettes {
  public:
    explicit PicturePalettes(const uint8_t* records) : records_(records) {}

    const uint8_t* record(uint8_t picture) const {
        return records_ + picture * kPicturePaletteStride;
    }

  private:
    const uint8_t* records_;
};

} // namespace scenes::report
