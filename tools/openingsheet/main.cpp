// sarvok_openingsheet: draws docs/opening-art.png, a contact sheet of the
// opening scene's pictures and sprites at 4x on the scene's palette, each
// with the offset the scene adds to its values, labelled in the small font.
//
//     sarvok_openingsheet OUT.png
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "assets/packed.h"
#include "display/glyph.h"
#include "sheet_canvas.h"

namespace {

// Each canvas pixel becomes a 4 x 4 block in the PNG, so the 336 x 400 canvas is written as 1344 x
// 1600.
constexpr uint32_t Scale = 4;
constexpr uint32_t Width = 336;
constexpr uint32_t Height = 400;
constexpr uint8_t RuleColour = 4;

void drawPictures(tools::SheetCanvas& c) {
    c.label("TITLE 320 X 100, COLOURS 184..247", 8, 4);
    // The title is copied opaque with no offset, so its values land on the palette unchanged; the
    // ground strip below it is shifted by 24.
    c.image(assets::TitlePicture, 320, 320, 100, 8, 14, 0, true);
    c.label("GROUND STRIP 320 X 40, +24", 8, 120);
    c.image(assets::GroundStrip, 320, 320, 40, 8, 130, 24, true);
}

void drawSprites(tools::SheetCanvas& c) {
    const uint32_t top = 186;
    c.label("GUNNER +40", 8, top - 10);
    c.frame(8, top, 36, 52, RuleColour);
    // The gunner is drawn as a sprite with 40 added to its values, so its 0 pixels leave the rule
    // box's inside showing through.
    c.image(assets::GunnerSprite, 36, 36, 52, 8, top, 40, false);

    // The walker and the flyer as the scene draws them: mirrored.
    c.label("WALKER +24", 100, top - 10);
    for (uint32_t i = 0; i < 3; ++i) {
        c.frame(100 + i * 30, top, 24, 20, RuleColour);
        // Each walker image is 24 x 20 = 480 bytes, so frame i starts i * 480 bytes in; boxes sit
        // 30 pixels apart, leaving a 6-pixel gap.
        c.image(assets::WalkerImages + i * 480, 24, 24, 20, 100 + i * 30, top, 24, false, true);
        c.label(std::string(1, static_cast<char>('0' + i)), 108 + i * 30, top + 23);
    }
    c.label("FLYER +24", 100, top + 36);
    c.frame(100, top + 46, 24, 15, RuleColour);
    c.image(assets::FlyerSprite, 24, 24, 15, 100, top + 46, 24, false, true);

    c.label("SHOTS +24", 212, top - 10);
    for (uint32_t i = 0; i < 3; ++i) {
        c.frame(212 + i * 36, top, 12, 5, RuleColour);
        // Each shot image is 12 x 5 = 60 bytes, so frame i starts i * 60 bytes in.
        c.image(assets::ShotImages + i * 60, 12, 12, 5, 212 + i * 36, top, 24, false);
    }
    // Starts four pixels left of the first shot box, under the three shots.
    c.label("UP  LEVEL DOWN", 208, top + 9);
}

void drawSheets(tools::SheetCanvas& c) {
    const uint32_t top = 262;
    c.label("EXPLOSIONS 8 X 28 X 27, +24", 8, top - 10);
    for (uint32_t f = 0; f < 8; ++f) {
        c.frame(8 + f * 40, top, 28, 27, RuleColour);
        // The eight frames lie side by side in one 232-byte row, 29 columns apart (28 wide plus
        // one spare column): frame 7 starts at column 203.
        c.image(assets::ExplosionSheet + f * 29, 232, 28, 27, 8 + f * 40, top, 24, false);
    }
    const uint32_t sparkles = top + 42;
    c.label("SPARKLES 8 X 13 X 13, +8 (ON THE TITLE)", 8, sparkles - 10);
    for (uint32_t f = 0; f < 8; ++f) {
        const uint32_t x = 8 + f * 40;
        // A 13 x 13 patch of the title, from row 44, column 142, is laid down opaque first so the
        // sparkle is seen over it; the second copy at x + 16 sits on the plain background.
        c.image(assets::TitlePicture + 44 * 320 + 142, 320, 13, 13, x, sparkles, 0, true);
        // The sparkle row is 112 bytes wide, frames 14 columns apart with one column skipped
        // before each.
        c.image(assets::SparkleSheet + f * 14 + 1, 112, 13, 13, x, sparkles, 8, false);
        c.image(assets::SparkleSheet + f * 14 + 1, 112, 13, 13, x + 16, sparkles, 8, false);
    }
}

void drawPalette(tools::SheetCanvas& c) {
    const uint32_t top = 346;
    c.label("PALETTE 0..247, 32 A ROW", 8, top - 10);
    // Cells are 9 x 5 on a 10 x 6 pitch, so 248 colours fill seven full rows and 24 cells of an
    // eighth; colour 33 lands at (18, top + 6).
    for (uint32_t colour = 0; colour < 248; ++colour)
        c.fill(8 + (colour % 32) * 10, top + (colour / 32) * 6, 9, 5, static_cast<uint8_t>(colour));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: sarvok_openingsheet OUT.png\n";
        return 2;
    }
    tools::SheetCanvas canvas(Width, Height);
    drawPictures(canvas);
    drawSprites(canvas);
    drawSheets(canvas);
    drawPalette(canvas);

    std::string why;
    // The palette's byte count is passed with it, so writePng can pad a short palette with black.
    if (!canvas.writePng(argv[1], Scale, assets::OpeningPalette, sizeof assets::OpeningPalette,
                         why)) {
        std::cerr << argv[1] << ": " << why << "\n";
        return 1;
    }
    return 0;
}
