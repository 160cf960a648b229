/*
 * Draws text blocks, line by line, onto the 320-byte-wide screen with drawGlyph. Both public
 * printTextBlock forms go through printLines. The untraced form passes a null ext, so tracing is
 * skipped.
 */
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

// The line counter keeps running when the font switches, so big-font lines sit below the small
// ones.
const uint8_t* printLines(services::ExtenderServices* ext, uint8_t* screen, const uint8_t* block) {
    Font font = Font::Small;
    for (uint32_t line = 0;; ++line) {
        const uint32_t length = textLength(block);
        const uint32_t advance = advanceOf(font);
        // Positions depend only on the line number and length, so a block
        // printed again lands on exactly the same pixels.
        const uint32_t row = FirstRow + RowsPerLine * line;
        const uint32_t column = CentreColumn - length * advance / 2;
        for (uint32_t i = 0; i < length; ++i)
            drawGlyph(screen, block[i], font, row * kScreenWidth + column + i * advance);
        // An empty line still takes its 16-row slot but is not traced.
        if (ext && length > 0)
            ext->trace("text_printed", {{"line", int64_t{row}},
                                        {"column", int64_t{column}},
                                        {"font", font == Font::Small ? "small" : "big"},
                                        {"text", reinterpret_cast<const char*>(block)}});
        // Steps past the text and its terminating zero.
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

} // namespace

// Has no bound: the text must contain a zero.
uint32_t textLength(const uint8_t* text) {
    uint32_t length = 0;
    while (text[length] != 0)
        ++length;
    return length;
}

const uint8_t* printTextBlock(uint8_t* screen, const uint8_t* block) {
    return printLines(nullptr, screen, block);
}

const uint8_t* printTextBlock(services::ExtenderServices& ext, uint8_t* screen,
                              const uint8_t* block) {
    return printLines(&ext, screen, block);
}

} // namespace display
