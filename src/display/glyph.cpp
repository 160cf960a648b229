#include "display/glyph.h"

#include "assets/packed.h"
#include "display/display_mode.h"

namespace display {
namespace {

struct GlyphSheet {
    const uint8_t* bytes;
    uint32_t width;
    uint32_t cellWidth;
    uint32_t cellHeight;
};

// Codes 0x20..0x3F fill the top band; 0x40..0x5F start one band lower, at
// row 10 of the small sheet (two blank rows between) and row 14 of the big one.
GlyphSheet sheetOf(Font font) {
    if (font == Font::Small) return {assets::SmallFont, 256, 8, 8};
    return {assets::BigFont, 512, 16, 14};
}

uint32_t secondBandOffset(Font font) {
    return font == Font::Small ? 10 * 256 : 14 * 512;
}

} // namespace

void drawGlyph(uint8_t* screen, uint8_t code, Font font, uint32_t offset) {
    const GlyphSheet sheet = sheetOf(font);
    uint32_t index = code - 0x20u;
    const uint8_t* cell = sheet.bytes;
    if (index >= 0x20) {
        index -= 0x20;
        cell += secondBandOffset(font);
    }
    cell += index * sheet.cellWidth;
    uint8_t* row = screen + offset;
    for (uint32_t y = 0; y < sheet.cellHeight; ++y) {
        for (uint32_t x = 0; x < sheet.cellWidth; ++x)
            row[x] = cell[x];
        cell += sheet.width;
        row += kScreenWidth;
    }
}

} // namespace display
