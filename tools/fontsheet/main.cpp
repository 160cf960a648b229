// sarvok_fontsheet: draws docs/fonts.png, a contact sheet of both fonts as the
// show draws them (through drawGlyph and printTextBlock), at 4x on the
// start-up palette.
//
//     sarvok_fontsheet OUT.png
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "assets/packed.h"
#include "display/glyph.h"
#include "display/startup_palette.h"
#include "display/text_block.h"
#include "sheet_canvas.h"

namespace {

using display::Font;

constexpr uint32_t Scale = 4;
constexpr uint32_t TileWidth = 40;
constexpr uint32_t TileHeight = 30;
constexpr uint32_t TilesAcross = 8;
constexpr uint32_t TilesDown = 8;
// The extra pixel holds the grid's closing line: 8 × 40 + 1 = 321 wide and 8 × 30 + 1 = 241 high.
constexpr uint32_t GridWidth = TilesAcross * TileWidth + 1;
constexpr uint32_t GridHeight = TilesDown * TileHeight + 1;
// Screen rows 100..143 are copied under the grid, making the sheet 241 + 44 = 285 rows.
constexpr uint32_t SampleTop = 100; // screen rows shown under the grid
constexpr uint32_t SampleRows = 44;
constexpr uint32_t Width = GridWidth;
constexpr uint32_t Height = GridHeight + SampleRows;
constexpr uint8_t GridColour = 9;

void drawTile(tools::SheetCanvas& canvas, uint8_t code) {
    // Sixty-four tiles cover codes 0x20..0x5F. Code 0x41 is index 33, at column 1 and row 4, which
    // puts its top-left corner at (40, 120).
    const uint32_t index = code - 0x20u;
    const uint32_t left = (index % TilesAcross) * TileWidth;
    const uint32_t top = (index / TilesAcross) * TileHeight;
    // Two hex digits plus snprintf's terminating zero.
    char label[3];
    std::snprintf(label, sizeof label, "%02X", code);
    // The code's two hex digits are drawn in the small font at the top left, its small glyph at
    // the top right, and its big glyph below them.
    canvas.glyph(static_cast<uint8_t>(label[0]), Font::Small, left + 3, top + 3, true);
    canvas.glyph(static_cast<uint8_t>(label[1]), Font::Small, left + 11, top + 3, true);
    canvas.glyph(code, Font::Small, left + 28, top + 3);
    canvas.glyph(code, Font::Big, left + 12, top + 14);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: sarvok_fontsheet OUT.png\n";
        return 2;
    }
    tools::SheetCanvas canvas(Width, Height);
    for (uint32_t y = 0; y < GridHeight; ++y)
        for (uint32_t x = 0; x < GridWidth; ++x)
            if (x % TileWidth == 0 || y % TileHeight == 0) canvas.at(x, y) = GridColour;
    for (unsigned code = 0x20; code < 0x60; ++code)
        drawTile(canvas, static_cast<uint8_t>(code));

    // A zeroed 64 KiB screen that printTextBlock draws into and that is read back below with a
    // 320-byte row stride.
    std::vector<uint8_t> screen(65536, 0);
    display::printTextBlock(screen.data(), assets::NoCardMessage);
    for (uint32_t row = 0; row < SampleRows; ++row)
        for (uint32_t column = 0; column < Width; ++column)
            canvas.at(column, GridHeight + row) = screen[(SampleTop + row) * 320 + column];

    std::string why;
    // Scales by 4 with the start-up palette. On failure, why holds the reason.
    if (!canvas.writePng(argv[1], Scale, display::StartupPalette.data(),
                         display::StartupPalette.size(), why)) {
        std::cerr << argv[1] << ": " << why << "\n";
        return 1;
    }
    return 0;
}
