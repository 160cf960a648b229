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
#include "host/png_writer.h"

namespace {

using display::Font;

constexpr uint32_t Scale = 4;
constexpr uint32_t TileWidth = 40;
constexpr uint32_t TileHeight = 30;
constexpr uint32_t TilesAcross = 8;
constexpr uint32_t TilesDown = 8;
constexpr uint32_t GridWidth = TilesAcross * TileWidth + 1;
constexpr uint32_t GridHeight = TilesDown * TileHeight + 1;
constexpr uint32_t SampleTop = 100; // screen rows shown under the grid
constexpr uint32_t SampleRows = 44;
constexpr uint32_t Width = GridWidth;
constexpr uint32_t Height = GridHeight + SampleRows;
constexpr uint8_t GridColour = 9;

class Canvas {
  public:
    Canvas() : pixels_(Width * Height, 0) {}

    // Draws one cell through the show's drawGlyph, then copies it here;
    // labels are dimmed two grey steps so that the glyphs stand out.
    void glyph(uint8_t code, Font font, uint32_t x, uint32_t y, bool dim = false) {
        std::vector<uint8_t> screen(65536, 0);
        display::drawGlyph(screen.data(), code, font, 0);
        const uint32_t w = font == Font::Small ? 8 : 16, h = font == Font::Small ? 8 : 14;
        for (uint32_t row = 0; row < h; ++row)
            for (uint32_t column = 0; column < w; ++column) {
                const uint8_t value = screen[row * 320 + column];
                at(x + column, y + row) = dim && value ? static_cast<uint8_t>(value + 2) : value;
            }
    }

    void screenRows(const std::vector<uint8_t>& screen, uint32_t firstRow, uint32_t rows,
                    uint32_t y) {
        for (uint32_t row = 0; row < rows; ++row)
            for (uint32_t column = 0; column < 320; ++column)
                at(column, y + row) = screen[(firstRow + row) * 320 + column];
    }

    void grid() {
        for (uint32_t y = 0; y < GridHeight; ++y)
            for (uint32_t x = 0; x < GridWidth; ++x)
                if (x % TileWidth == 0 || y % TileHeight == 0) at(x, y) = GridColour;
    }

    std::vector<uint8_t> scaled() const {
        std::vector<uint8_t> out(Width * Scale * Height * Scale);
        for (uint32_t y = 0; y < Height * Scale; ++y)
            for (uint32_t x = 0; x < Width * Scale; ++x)
                out[y * Width * Scale + x] = pixels_[(y / Scale) * Width + x / Scale];
        return out;
    }

  private:
    uint8_t& at(uint32_t x, uint32_t y) { return pixels_[y * Width + x]; }

    std::vector<uint8_t> pixels_;
};

void drawTile(Canvas& canvas, uint8_t code) {
    const uint32_t index = code - 0x20u;
    const uint32_t left = (index % TilesAcross) * TileWidth;
    const uint32_t top = (index / TilesAcross) * TileHeight;
    char label[3];
    std::snprintf(label, sizeof label, "%02X", code);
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
    Canvas canvas;
    canvas.grid();
    for (unsigned code = 0x20; code < 0x60; ++code)
        drawTile(canvas, static_cast<uint8_t>(code));

    std::vector<uint8_t> screen(65536, 0);
    display::printTextBlock(screen.data(), assets::NoCardMessage);
    canvas.screenRows(screen, SampleTop, SampleRows, GridHeight);

    uint8_t dac[768] = {};
    for (size_t i = 0; i < display::StartupPalette.size(); ++i)
        dac[i] = display::StartupPalette[i];
    std::string why;
    const std::vector<uint8_t> pixels = canvas.scaled();
    if (!host::writeIndexedPng(argv[1], {pixels.data(), Width * Scale, Height * Scale, dac}, why)) {
        std::cerr << argv[1] << ": " << why << "\n";
        return 1;
    }
    return 0;
}
