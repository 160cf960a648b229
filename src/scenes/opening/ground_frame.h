#pragma once
#include <cstdint>

namespace scenes::opening {

// The ground strip across the bottom of the screen and the gunner on it.
inline constexpr uint16_t kGroundLine = 164;
inline constexpr uint16_t kGroundWidth = 320;
inline constexpr uint16_t kGroundHeight = 40;
inline constexpr uint16_t kGunnerColumn = 50;
inline constexpr uint16_t kGunnerLine = 144;
inline constexpr uint16_t kGunnerWidth = 36;
inline constexpr uint16_t kGunnerHeight = 52;

struct GroundState {
    uint16_t delay = 500;   // frames before the strip and the gunner are drawn
    uint16_t drawn = 0;     // 1 once they are
    uint16_t fadeLevel = 0; // 0..64, 64 = faded in
};

} // namespace scenes::opening
