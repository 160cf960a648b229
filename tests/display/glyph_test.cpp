/*
 * Checks display::drawGlyph cell by cell. Each case draws one code onto a screen pre-filled with a
 * marker colour. The glyph's cell must then hold exactly the matching pixels of the font's sheet,
 * and every other visible byte must keep the marker. Each GlyphCase says where that code's cell
 * sits in its sheet.
 */
#include <gtest/gtest.h>
#include <vector>

#include "assets/packed.h"
#include "display/glyph.h"

namespace {

constexpr uint8_t Untouched = 0xEE; // no font uses this colour

// sheetRow and sheetColumn give the top-left pixel of the code's cell. In the table, codes 0x21 to
// 0x3F use the first band at column (code − 0x20) × cellWidth; for example, small 0x3F gives 31 ×
// 8 = 248. Codes 0x40 to 0x5F use a second band at column (code − 0x40) × cellWidth.
struct GlyphCase {
    uint8_t code;
    display::Font font;
    const uint8_t* sheet;
    uint32_t sheetWidth;
    uint32_t cellWidth;
    uint32_t cellHeight;
    uint32_t sheetRow;
    uint32_t sheetColumn;
};

// The first and last code of each band, where an off-by-one in the band
// switch or the cell step shows.
const GlyphCase GlyphCases[] = {
    {0x21, display::Font::Small, assets::SmallFont, 256, 8, 8, 0, 8},
    {0x3F, display::Font::Small, assets::SmallFont, 256, 8, 8, 0, 248},
    {0x40, display::Font::Small, assets::SmallFont, 256, 8, 8, 10, 0},
    {0x5F, display::Font::Small, assets::SmallFont, 256, 8, 8, 10, 248},
    {0x21, display::Font::Big, assets::BigFont, 512, 16, 14, 0, 16},
    {0x3F, display::Font::Big, assets::BigFont, 512, 16, 14, 0, 496},
    {0x40, display::Font::Big, assets::BigFont, 512, 16, 14, 14, 0},
    {0x5F, display::Font::Big, assets::BigFont, 512, 16, 14, 14, 496},
};

TEST(DrawGlyph, CopiesTheCellOfTheCodeAndNothingElse) {
    constexpr uint32_t top = 50, left = 100;
    for (const GlyphCase& c : GlyphCases) {
        SCOPED_TRACE(testing::Message()
                     << "code 0x" << std::hex << int{c.code} << " font " << int(c.font));
        std::vector<uint8_t> screen(65536, Untouched);
        // The last argument is a byte offset into a screen 320 bytes wide: 50 × 320 + 100 = 16100.
        display::drawGlyph(screen.data(), c.code, c.font, top * 320 + left);
        for (uint32_t row = 0; row < 204; ++row)
            for (uint32_t column = 0; column < 320; ++column) {
                const uint8_t pixel = screen[row * 320 + column];
                const bool inCell = row >= top && row < top + c.cellHeight && column >= left &&
                                    column < left + c.cellWidth;
                if (!inCell) {
                    ASSERT_EQ(pixel, Untouched) << "row " << row << " column " << column;
                    continue;
                }
                // A pixel at (row − top, column − left) inside the cell maps to the same offset
                // from the cell's corner in the sheet. For small 0x21 at the corner, that is 0 ×
                // 256 + 8 = 8.
                const uint32_t sheetIndex =
                    (c.sheetRow + row - top) * c.sheetWidth + c.sheetColumn + column - left;
                ASSERT_EQ(pixel, c.sheet[sheetIndex]) << "row " << row << " column " << column;
            }
    }
}

} // namespace
