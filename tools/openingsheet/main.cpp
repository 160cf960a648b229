// sarvok_openingsheet: draws docs/opening-art.png, a contact sheet of the
// opening scene's pictures and sprites at 4x on the scene's palette, each
// with the offset the scene adds to its values, labelled in the small font.
//
//     sarvok_openingsheet OUT.png
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "assets/packed.h"
#include "display/glyph.h"
#include "host/png_writer.h"

namespace {

constexpr uint32_t Scale = 4;
constexpr uint32_t Width = 336;
constexpr uint32_t Height = 400;
constexpr uint8_t RuleColour = 4;

class Canvas {
  public:
    Canvas() : pixels_(Width * Height, 0) {}

    // Labels go through the show's own glyph drawing, on a scratch screen.
    void label(const std::string& text, uint32_t x, uint32_t y) {
        std::vector<uint8_t> screen(65536, 0);
        for (size_t i = 0; i < text.size() && i < 40; ++i)
            display::drawGlyph(screen.data(), static_cast<uint8_t>(text[i]), display::Font::Small,
                               static_cast<uint32_t>(i * 8));
        for (uint32_t row = 0; row < 8; ++row)
            for (uint32_t column = 0; column < text.size() * 8 && x + column < Width; ++column)
                if (screen[row * 320 + column])
                    at(x + column, y + row) = screen[row * 320 + column];
    }

    // Copies a w x h image from a sheet whose rows are pitch bytes wide;
    // opaque copies every pixel, sprites skip 0; mirrored reads rows backwards.
    void image(const uint8_t* sheet, uint32_t pitch, uint32_t w, uint32_t h, uint32_t x, uint32_t y,
               uint8_t offset, bool opaque, bool mirrored = false) {
        for (uint32_t row = 0; row < h; ++row)
            for (uint32_t column = 0; column < w; ++column) {
                const uint8_t v = sheet[row * pitch + (mirrored ? w - 1 - column : column)];
                if (opaque || v) at(x + column, y + row) = static_cast<uint8_t>(v + offset);
            }
    }

    void fill(uint32_t x, uint32_t y, uint32_t w, uint32_t h, uint8_t colour) {
        for (uint32_t row = 0; row < h; ++row)
            for (uint32_t column = 0; column < w; ++column)
                at(x + column, y + row) = colour;
    }

    void frame(uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
        fill(x - 1, y - 1, w + 2, 1, RuleColour);
        fill(x - 1, y + h, w + 2, 1, RuleColour);
        fill(x - 1, y - 1, 1, h + 2, RuleColour);
        fill(x + w, y - 1, 1, h + 2, RuleColour);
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

void drawPictures(Canvas& c) {
    c.label("TITLE 320 X 100, COLOURS 184..247", 8, 4);
    c.image(assets::TitlePicture, 320, 320, 100, 8, 14, 0, true);
    c.label("GROUND STRIP 320 X 40, +24", 8, 120);
    c.image(assets::GroundStrip, 320, 320, 40, 8, 130, 24, true);
}

void drawSprites(Canvas& c) {
    const uint32_t top = 186;
    c.label("GUNNER +40", 8, top - 10);
    c.frame(8, top, 36, 52);
    c.image(assets::GunnerSprite, 36, 36, 52, 8, top, 40, false);

    // The walker and the flyer as the scene draws them: mirrored.
    c.label("WALKER +24", 100, top - 10);
    for (uint32_t i = 0; i < 3; ++i) {
        c.frame(100 + i * 30, top, 24, 20);
        c.image(assets::WalkerImages + i * 480, 24, 24, 20, 100 + i * 30, top, 24, false, true);
        c.label(std::string(1, static_cast<char>('0' + i)), 108 + i * 30, top + 23);
    }
    c.label("FLYER +24", 100, top + 36);
    c.frame(100, top + 46, 24, 15);
    c.image(assets::FlyerSprite, 24, 24, 15, 100, top + 46, 24, false, true);

    c.label("SHOTS +24", 212, top - 10);
    for (uint32_t i = 0; i < 3; ++i) {
        c.frame(212 + i * 36, top, 12, 5);
        c.image(assets::ShotImages + i * 60, 12, 12, 5, 212 + i * 36, top, 24, false);
    }
    c.label("UP  LEVEL DOWN", 208, top + 9);
}

void drawSheets(Canvas& c) {
    const uint32_t top = 262;
    c.label("EXPLOSIONS 8 X 28 X 27, +24", 8, top - 10);
    for (uint32_t f = 0; f < 8; ++f) {
        c.frame(8 + f * 40, top, 28, 27);
        c.image(assets::ExplosionSheet + f * 29, 232, 28, 27, 8 + f * 40, top, 24, false);
    }
    const uint32_t sparkles = top + 42;
    c.label("SPARKLES 8 X 13 X 13, +8 (ON THE TITLE)", 8, sparkles - 10);
    for (uint32_t f = 0; f < 8; ++f) {
        const uint32_t x = 8 + f * 40;
        c.image(assets::TitlePicture + 44 * 320 + 142, 320, 13, 13, x, sparkles, 0, true);
        c.image(assets::SparkleSheet + f * 14 + 1, 112, 13, 13, x, sparkles, 8, false);
        c.image(assets::SparkleSheet + f * 14 + 1, 112, 13, 13, x + 16, sparkles, 8, false);
    }
}

void drawPalette(Canvas& c) {
    const uint32_t top = 346;
    c.label("PALETTE 0..247, 32 A ROW", 8, top - 10);
    for (uint32_t colour = 0; colour < 248; ++colour)
        c.fill(8 + (colour % 32) * 10, top + (colour / 32) * 6, 9, 5, static_cast<uint8_t>(colour));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: sarvok_openingsheet OUT.png\n";
        return 2;
    }
    Canvas canvas;
    drawPictures(canvas);
    drawSprites(canvas);
    drawSheets(canvas);
    drawPalette(canvas);

    uint8_t dac[768] = {};
    std::memcpy(dac, assets::OpeningPalette, sizeof assets::OpeningPalette);
    std::string why;
    const std::vector<uint8_t> pixels = canvas.scaled();
    if (!host::writeIndexedPng(argv[1], {pixels.data(), Width * Scale, Height * Scale, dac}, why)) {
        std::cerr << argv[1] << ": " << why << "\n";
        return 1;
    }
    return 0;
}
