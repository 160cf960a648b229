#pragma once
#include <cstdint>

#include "pc/vga.h"

namespace host {

// Frames per second as an exact fraction, in lowest terms.
struct FrameRate {
    uint32_t num;
    uint32_t den;
};

// The VGA's vertical rate: dot clock / (dots per line × lines per frame).
FrameRate frameRateOf(const pc::Vga::Timing& timing);

// The time at which frame N ends (counted from the start of frame 1), to the
// nearest millisecond.
uint64_t millisecondsAt(uint64_t frames, FrameRate rate);

} // namespace host
