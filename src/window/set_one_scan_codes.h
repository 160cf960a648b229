#pragma once
#include <SDL_scancode.h>
#include <cstddef>
#include <cstdint>

namespace host {

// The bytes a PC keyboard sends for a host key in scan-code set 1: the make
// code on a press (and on each typematic repeat), make | 0x80 on a release,
// with 0xE0 first for the grey keys that came with the enhanced keyboard.
// Returns how many bytes went to out: 0 for keys a PC keyboard does not have.
size_t setOneBytes(SDL_Scancode key, bool pressed, uint8_t out[2]);

} // namespace host
