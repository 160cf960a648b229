#include "display/text_block.h"

#include "display/display_mode.h"
#include "display/glyph.h"

namespace display {
namespace {

constexpr uint32_t FirstRow = 106;
constexpr uint32_t RowsPerLine = 16;
constexpr uint32_t CentreColumn = 160;
constexpr uint8_t SameFontFollows = 0xFE;

uint32_t advanceOf(Font font) {
    return font == Font::Small ? 8 : 16;
}

} // namespace

uint32_t textLength(const uint8_t* text) {
    uint32_t length = 0;
    while (text[length] != 0)
        ++length;
    return length;
}

const uint8_t* printTextBlock(uint8_t* screen, const uint8_t* block) {
    Font font = Font::Small;
    for (uint32_t line = 0;; ++line) {
        const uint32_t length = textLength(block);
        const uint32_t advance = advanceOf(font);
        // Positions depend only on the line number and length, so a block
        // printed again lands on exactly the same pixels.
        const uint32_t start =
            (FirstRow + RowsPerLine * line) * kScreenWidth + CentreColumn - length * advance / 2;
        for (uint32_t i = 0; i < length; ++i)
            drawGlyph(screen, block[i], font, start + i * advance);
        block += length + 1;
        if (*block == SameFontFollows) {
            ++block;
        } else if (font == Font::Small) {
            font = Font::Big;
        } else {
            return block;
        }
    }
}

} // namespace display
