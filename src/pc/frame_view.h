#pragma once
#include <cstdint>

namespace pc {

// A finished frame as the VGA shows it: rows of width colour indices from its
// start address, and the DAC as it stands (256 × R, G, B, 6 bits each). Valid
// until the program runs on.
struct FrameView {
    const uint8_t* pixels;
    uint32_t width;
    uint32_t rows;
    const uint8_t* dac768;
};

} // namespace pc
