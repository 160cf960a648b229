#pragma once
#include <cstdint>
#include <span>

#include "assets/packed.h"

namespace display {

// The first 24 colours of the opening palette: text greys, red, the dark-blue
// letter fill, and the blue-to-white ramp of the sparkles. 6-bit DAC values,
// kept once, in the opening palette's source.
inline constexpr std::span<const uint8_t, 72> StartupPalette{assets::OpeningPalette, 72};

} // namespace display
