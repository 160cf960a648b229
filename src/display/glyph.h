#pragma once
#include <cstdint>

namespace display {

enum class Font { Small, Big };

// Copies the whole cell of code (0x20..0x5F) of font, background included, so
// that its top-left pixel lands at screen[offset]; cell rows go to screen rows
// 320 bytes apart. The caller keeps the cell inside the screen.
void drawGlyph(uint8_t* screen, uint8_t code, Font font, uint32_t offset);

} // namespace display
