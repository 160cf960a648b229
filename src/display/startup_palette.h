#pragma once
#include <cstdint>

namespace display {

// The first 24 colours of the opening palette: text greys, red, the dark-blue
// letter fill, and the blue-to-white ramp of the sparkles. 6-bit DAC values.
// clang-format off
inline constexpr uint8_t StartupPalette[72] = {
    0,  0,  0,                                          // 0 background
    63, 63, 63, 46, 46, 46, 34, 34, 34, 21, 21, 21, 12, 12, 12, // 1-5 white to dark grey
    63, 0,  0,                                          // 6 red
    0,  0,  25,                                         // 7 dark blue
    0,  0,  0,                                          // 8 black
    0,  0,  24, 0,  0,  31, 0,  0,  39, 0,  0,  47, 0,  0,  55, 0,  0,  63, // 9-14 blues
    6,  6,  63, 13, 13, 63, 20, 20, 63, 27, 27, 63, 34, 34, 63, // 15-19
    41, 41, 63, 48, 48, 63, 55, 55, 63, 63, 63, 63,     // 20-23 up to white
};
// clang-format on

} // namespace display
