/*
 * Keeps a row-major byte-per-pixel picture of palette indices, all 0 at first, and writes it out
 * as an indexed PNG. Labels go through glyph one character at a time, and glyph renders each
 * character onto a scratch screen through drawGlyph before copying the cell's set pixels. Images,
 * fills and frames write straight through at(), so callers must keep their boxes inside the
 * canvas. writePng runs last, blowing each pixel up into a square block and padding the palette to
 * 256 entries.
 */
#include "sheet_canvas.h"

#include <algorithm>
#include <cstring>

#include "capture/png_writer.h"

namespace tools {

namespace {

// The row pitch of the scratch screen that drawGlyph draws on, used to read the cell back.
constexpr uint32_t kScreenWidth = 320;

} // namespace

SheetCanvas::SheetCanvas(uint32_t width, uint32_t height)
    : width_(width), height_(height), pixels_(size_t(width) * height, 0) {}

void SheetCanvas::glyph(uint8_t code, display::Font font, uint32_t x, uint32_t y, bool dim) {
    // drawGlyph draws onto a screen: use a scratch one and copy the cell.
    std::vector<uint8_t> screen(65536, 0);
    // The glyph is drawn at offset 0, so its cell is the scratch screen's top-left corner.
    display::drawGlyph(screen.data(), code, font, 0);
    const uint32_t w = font == display::Font::Small ? 8 : 16;
    const uint32_t h = font == display::Font::Small ? 8 : 14;
    // Only the right edge is clipped; a glyph running past the bottom writes outside the rows.
    for (uint32_t row = 0; row < h; ++row)
        for (uint32_t column = 0; column < w && x + column < width_; ++column)
            if (const uint8_t value = screen[row * kScreenWidth + column])
                at(x + column, y + row) = dim ? static_cast<uint8_t>(value + 2) : value;
}

void SheetCanvas::label(const std::string& text, uint32_t x, uint32_t y, bool dim) {
    for (size_t i = 0; i < text.size(); ++i)
        glyph(static_cast<uint8_t>(text[i]), display::Font::Small, x + static_cast<uint32_t>(i * 8),
              y, dim);
}

void SheetCanvas::image(const uint8_t* sheet, uint32_t pitch, uint32_t w, uint32_t h, uint32_t x,
                        uint32_t y, uint8_t offset, bool opaque, bool mirrored) {
    for (uint32_t row = 0; row < h; ++row)
        for (uint32_t column = 0; column < w; ++column) {
            // Mirrored reads each row from its far end: with w 24, column 0 takes source column
            // 23.
            const uint8_t v = sheet[row * pitch + (mirrored ? w - 1 - column : column)];
            // The offset is added in 8 bits and wraps past 255; opaque copies 0 pixels too, which
            // become the offset itself.
            if (opaque || v) at(x + column, y + row) = static_cast<uint8_t>(v + offset);
        }
}

void SheetCanvas::fill(uint32_t x, uint32_t y, uint32_t w, uint32_t h, uint8_t colour) {
    for (uint32_t row = 0; row < h; ++row)
        for (uint32_t column = 0; column < w; ++column)
            at(x + column, y + row) = colour;
}

void SheetCanvas::frame(uint32_t x, uint32_t y, uint32_t w, uint32_t h, uint8_t colour) {
    // The rules sit one pixel outside the box, so x and y must be at least 1.
    fill(x - 1, y - 1, w + 2, 1, colour);
    fill(x - 1, y + h, w + 2, 1, colour);
    fill(x - 1, y - 1, 1, h + 2, colour);
    fill(x + w, y - 1, 1, h + 2, colour);
}

bool SheetCanvas::writePng(const std::string& path, uint32_t scale, const uint8_t* palette,
                           size_t paletteBytes, std::string& why) const {
    const uint32_t w = width_ * scale, h = height_ * scale;
    std::vector<uint8_t> out(size_t(w) * h);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            out[size_t(y) * w + x] = pixels_[(y / scale) * width_ + x / scale];
    uint8_t dac[768] = {};
    // At most 768 bytes are copied; a shorter palette leaves the remaining entries at 0, which is
    // black.
    std::memcpy(dac, palette, std::min<size_t>(paletteBytes, sizeof dac));
    return host::writeIndexedPng(path, {out.data(), w, h, dac}, why);
}

} // namespace tools
