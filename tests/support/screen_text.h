#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "display/glyph.h"

namespace testing_support {

// The show's text read back from the screen with its fonts: each cell of a
// row is the character whose glyph, as drawGlyph draws it, differs from it in
// the fewest pixels, so a few pixels drawn over do not change a letter. Only
// colours 0..7 are the fonts'; any other colour reads as 0.
class ScreenText {
  public:
    ScreenText() : fonts_{fontOf(display::Font::Small, 8, 8), fontOf(display::Font::Big, 16, 14)} {}

    // The row of cells whose top line is top, read in the font (the big one
    // only when allowed) and at the column offset that fit best; without
    // leading and trailing spaces, so empty when the row is blank. A 320-wide
    // screen.
    std::string row(const uint8_t* screen, uint32_t top, bool bigAllowed) const {
        std::string best;
        uint64_t bestMisses = UINT64_MAX;
        for (const Font& font : fonts_) {
            if (font.width == 16 && !bigAllowed) continue;
            for (uint32_t offset = 0; offset < font.width; offset += 4) {
                uint64_t misses = 0;
                std::string text;
                for (uint32_t x = offset; x + font.width <= 320; x += font.width)
                    text += read(screen, top, x, font, misses);
                if (misses < bestMisses) {
                    bestMisses = misses;
                    best = text;
                }
            }
        }
        const size_t first = best.find_first_not_of(' ');
        if (first == std::string::npos) return "";
        return best.substr(first, best.find_last_not_of(' ') - first + 1);
    }

  private:
    struct Font {
        uint32_t width;
        uint32_t height;
        bool big;
        std::vector<std::vector<uint8_t>> cells; // codes 0x20..0x5F
    };

    static Font fontOf(display::Font font, uint32_t width, uint32_t height) {
        Font f{width, height, font == display::Font::Big, {}};
        std::vector<uint8_t> screen(320 * 16, 0);
        for (unsigned code = 0x20; code < 0x60; ++code) {
            display::drawGlyph(screen.data(), static_cast<uint8_t>(code), font, 0);
            std::vector<uint8_t> cell;
            for (uint32_t y = 0; y < height; ++y)
                cell.insert(cell.end(), screen.begin() + y * 320, screen.begin() + y * 320 + width);
            f.cells.push_back(cell);
        }
        return f;
    }

    // As the fonts' pictures are written in captions.
    static std::string characterOf(unsigned code, bool big) {
        switch (code) {
        case 0x5B:
            return big ? "\u00DC" : "\u2592";
        case 0x5C:
            return "\u26A1";
        case 0x5D:
            return "\u00A9";
        case 0x5E:
            return "\u2665";
        case 0x5F:
            return "\u2620";
        default:
            return std::string(1, static_cast<char>(code));
        }
    }

    std::string read(const uint8_t* screen, uint32_t top, uint32_t left, const Font& font,
                     uint64_t& misses) const {
        unsigned bestCode = 0x20;
        uint32_t fewest = UINT32_MAX;
        for (unsigned i = 0; i < font.cells.size(); ++i) {
            uint32_t differ = 0;
            for (uint32_t y = 0; y < font.height && differ < fewest; ++y)
                for (uint32_t x = 0; x < font.width; ++x) {
                    const uint8_t p = screen[(top + y) * 320 + left + x];
                    differ += (p < 8 ? p : 0) != font.cells[i][y * font.width + x];
                }
            if (differ < fewest) {
                fewest = differ;
                bestCode = 0x20 + i;
            }
        }
        misses += fewest;
        return characterOf(bestCode, font.big);
    }

    Font fonts_[2];
};

} // namespace testing_support
