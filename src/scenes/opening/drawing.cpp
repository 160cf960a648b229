/*
 * Copies rectangles of palette indices onto the 320-wide screen buffer, adding an offset to each
 * pixel. Two helpers clip every copy on the right and at the bottom. The sprite forms keep the
 * screen's pixel wherever the source is 0, and restoreBackdrop reuses the opaque copy with the
 * ground backdrop as its source.
 */
#include "scenes/opening/drawing.h"

#include "assets/packed.h"
#include "display/display_mode.h"

namespace scenes::opening {

namespace {

constexpr uint32_t kBackdropFirstLine = 124;
constexpr uint32_t kBackdropLines = 80;

// How much of a rectangle lies on the screen.
uint32_t visibleWidth(uint32_t column, uint32_t width) {
    // Only the right edge clips: column 300 with width 28 leaves a room of 20, so 20 columns are
    // drawn; a column of 320 or more draws nothing.
    if (column >= display::kScreenWidth) return 0;
    const uint32_t room = display::kScreenWidth - column;
    return width < room ? width : room;
}

uint32_t visibleHeight(uint32_t line, uint32_t height) {
    if (line >= display::kScreenRows) return 0;
    const uint32_t room = display::kScreenRows - line;
    return height < room ? height : room;
}

} // namespace

void drawOpaque(uint8_t* screen, const uint8_t* source, uint32_t pitch, uint32_t column,
                uint32_t line, uint32_t width, uint32_t height, uint8_t offset) {
    const uint32_t w = visibleWidth(column, width);
    const uint32_t h = visibleHeight(line, height);
    for (uint32_t row = 0; row < h; ++row) {
        uint8_t* to = screen + (line + row) * display::kScreenWidth + column;
        const uint8_t* from = source + row * pitch;
        for (uint32_t i = 0; i < w; ++i)
            to[i] = static_cast<uint8_t>(from[i] + offset);
    }
}

void drawSprite(uint8_t* screen, const uint8_t* source, uint32_t pitch, uint32_t column,
                uint32_t line, uint32_t width, uint32_t height, uint8_t offset) {
    const uint32_t w = visibleWidth(column, width);
    const uint32_t h = visibleHeight(line, height);
    for (uint32_t row = 0; row < h; ++row) {
        uint8_t* to = screen + (line + row) * display::kScreenWidth + column;
        const uint8_t* from = source + row * pitch;
        for (uint32_t i = 0; i < w; ++i)
            if (from[i] != 0) to[i] = static_cast<uint8_t>(from[i] + offset);
    }
}

void drawSpriteMirrored(uint8_t* screen, const uint8_t* source, uint32_t pitch, uint32_t column,
                        uint32_t line, uint32_t width, uint32_t height, uint8_t offset) {
    const uint32_t w = visibleWidth(column, width);
    const uint32_t h = visibleHeight(line, height);
    for (uint32_t row = 0; row < h; ++row) {
        uint8_t* to = screen + (line + row) * display::kScreenWidth + column;
        // Counted from the full width, not the clipped one: at column 310 with width 22, w is 10
        // and the screen shows source columns 21 down to 12.
        const uint8_t* lastPixel = source + row * pitch + width - 1;
        for (uint32_t i = 0; i < w; ++i) {
            const uint8_t value = *(lastPixel - i);
            if (value != 0) to[i] = static_cast<uint8_t>(value + offset);
        }
    }
}

void restoreBackdrop(uint8_t* screen, uint32_t column, uint32_t line, uint32_t width,
                     uint32_t height) {
    uint32_t first = line;
    uint32_t last = line + height; // one past
    if (first < kBackdropFirstLine) first = kBackdropFirstLine;
    if (last > kBackdropFirstLine + kBackdropLines) last = kBackdropFirstLine + kBackdropLines;
    if (first >= last || column >= display::kScreenWidth) return;
    drawOpaque(screen,
               assets::GroundBackdrop + (first - kBackdropFirstLine) * display::kScreenWidth +
                   column,
               display::kScreenWidth, column, first, width, last - first, 24);
}

} // namespace scenes::opening
