#pragma once
#include <cstdint>
#include <string>

#include "indexed_image.h"

namespace assetpack {

// What the show's glyph drawing relies on in a sheet: codes 0x20..0x3F side
// by side in the top band, 0x40..0x5F in the band below.
struct FontLayout {
    const char* name;
    uint32_t sheetWidth;
    uint32_t sheetHeight;
    uint32_t cellWidth;
    uint32_t cellHeight;
    uint32_t secondBandRow;
    uint8_t lastColour;
};

inline constexpr FontLayout SmallFontLayout{"small font", 256, 18, 8, 8, 10, 3};
inline constexpr FontLayout BigFontLayout{"big font", 512, 28, 16, 14, 14, 7};

// Throws an AssetError naming the first glyph or pixel that breaks the layout.
void checkFontSheet(const IndexedImage& sheet, const FontLayout& layout, const std::string& path);

} // namespace assetpack
