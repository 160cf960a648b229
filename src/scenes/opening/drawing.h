#pragma once
#include <cstdint>

namespace scenes::opening {

// The scene's ways of putting a picture on the screen. A source is the top-left
// pixel of an image inside a sheet whose rows are `pitch` bytes apart. Every
// drawing is clipped to the screen's 320 columns and 204 lines.

// Every pixel, with `offset` added to it.
void drawOpaque(uint8_t* screen, const uint8_t* source, uint32_t pitch, uint32_t column,
                uint32_t line, uint32_t width, uint32_t height, uint8_t offset);

// Pixels of value 0 are skipped (the screen keeps its own); the others get `offset`.
void drawSprite(uint8_t* screen, const uint8_t* source, uint32_t pitch, uint32_t column,
                uint32_t line, uint32_t width, uint32_t height, uint8_t offset);

// drawSprite flipped left to right: screen column `column` + i shows source
// column width - 1 - i. Past column 319 only the leftmost screen columns are
// drawn, so the part already on screen is the part that leads the sprite.
void drawSpriteMirrored(uint8_t* screen, const uint8_t* source, uint32_t pitch, uint32_t column,
                        uint32_t line, uint32_t width, uint32_t height, uint8_t offset);

// Puts the ground backdrop (lines 124..203) back under a screen rectangle, with
// offset 24. Rows of the rectangle outside those lines are left alone.
void restoreBackdrop(uint8_t* screen, uint32_t column, uint32_t line, uint32_t width,
                     uint32_t height);

} // namespace scenes::opening
