#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "display/glyph.h"

namespace tools {

// An indexed picture for the contact sheets in docs/: glyphs drawn through the
// show's own drawGlyph, images copied from packed sheets, filled boxes, and
// the whole written scaled up as an indexed PNG on a 6-bit palette.
class SheetCanvas {
  public:
    SheetCanvas(uint32_t width, uint32_t height);

    uint32_t width() const { return width_; }
    uint32_t height() const { return height_; }
    uint8_t& at(uint32_t x, uint32_t y) { return pixels_[y * width_ + x]; }

    // The glyph's set pixels at (x, y), clipped at the right edge; dimmed
    // ones are two grey steps darker, so that labels stand back.
    void glyph(uint8_t code, display::Font font, uint32_t x, uint32_t y, bool dim = false);
    // Text in the small font, eight pixels a character.
    void label(const std::string& text, uint32_t x, uint32_t y, bool dim = false);
    // Copies a w x h image from a sheet whose rows are pitch bytes wide, with
    // offset added to its values; opaque copies every pixel, sprites skip 0;
    // mirrored reads rows backwards.
    void image(const uint8_t* sheet, uint32_t pitch, uint32_t w, uint32_t h, uint32_t x, uint32_t y,
               uint8_t offset, bool opaque, bool mirrored = false);
    void fill(uint32_t x, uint32_t y, uint32_t w, uint32_t h, uint8_t colour);
    // A one-pixel rule around the box (x, y, w, h).
    void frame(uint32_t x, uint32_t y, uint32_t w, uint32_t h, uint8_t colour);

    // Each pixel as a scale x scale block, as an indexed PNG with the 6-bit
    // palette (up to 256 colours, the rest black); false with the reason in why.
    bool writePng(const std::string& path, uint32_t scale, const uint8_t* palette,
                  size_t paletteBytes, std::string& why) const;

  private:
    uint32_t width_;
    uint32_t height_;
    std::vector<uint8_t> pixels_;
};

} // namespace tools
