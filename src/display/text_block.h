#pragma once
#include <cstdint>

#include "services/extender_services.h"

namespace display {

// The number of bytes before the zero that ends text.
uint32_t textLength(const uint8_t* text);

// Prints a text block: its small-font lines, then its big-font lines, each
// line centred on column 160 in its own 16-row slot from row 106 down. A line
// is its characters and a zero; a 0xFE after the zero means another line in
// the same font follows. Returns the position of the byte after the block.
// Nothing around the characters is erased.
const uint8_t* printTextBlock(uint8_t* screen, const uint8_t* block);

// The same, and traces each line it prints as "text_printed" (line, column,
// font, text): the show's words as text, for captions.
const uint8_t* printTextBlock(services::ExtenderServices& ext, uint8_t* screen,
                              const uint8_t* block);

} // namespace display
