#pragma once
#include <cstdint>

namespace runner {

// A 6-bit DAC component as an 8-bit one: v × 255 / 63, rounded. Every picture
// that leaves the machine (window, screenshot, video) goes through this.
constexpr uint8_t dacTo8Bit(uint8_t v) {
    return static_cast<uint8_t>((v * 255 + 31) / 63);
}

} // namespace runner
