#pragma once
#include <cstdint>

#include "scenes/opening/screen_position.h"

namespace scenes::opening {

inline constexpr uint16_t kExplosionWidth = 28;
inline constexpr uint16_t kExplosionHeight = 27;
inline constexpr uint16_t kExplosionSheetWidth = 232; // eight images, 29 columns apart
inline constexpr uint16_t kExplosionPitch = 29;
inline constexpr uint16_t kExplosionFinishing = 32; // the step after the last image
inline constexpr uint16_t kExplosionOver = 1000;
inline constexpr uint16_t kEndOfExplosions = 0xFFFF;

struct ExplosionEntry {
    uint16_t delay;          // frames before the explosion starts
    ScreenPosition position; // top-left of its image
    uint16_t step;           // 0..31 animating, 32 finishing, 1000 over
};

constexpr ExplosionEntry explosion(uint16_t delay, uint16_t column, uint16_t line) {
    return {delay, {column, line}, 0};
}

// Entry 1 blows up the first walking machine where it stopped; entries 2 to 33
// are the chain in which the gunner vanishes, six places four times over.
struct ExplosionsState {
    // clang-format off
    ExplosionEntry entries[34] = {
        explosion(1200, 160, 170),
        explosion(1700,  50, 144), explosion(1707,  50, 155), explosion(1710,  57, 150),
        explosion(1724,  50, 175), explosion(1705,  55, 170), explosion(1715,  53, 160),
        explosion(1720,  58, 146), explosion(1730,  51, 173),
        explosion(1732,  50, 144), explosion(1742,  57, 150), explosion(1737,  55, 170),
        explosion(1747,  53, 160), explosion(1752,  58, 146), explosion(1762,  51, 173),
        explosion(1764,  50, 144), explosion(1774,  57, 150), explosion(1769,  55, 170),
        explosion(1779,  53, 160), explosion(1784,  58, 146), explosion(1794,  51, 173),
        explosion(1796,  50, 144), explosion(1806,  57, 150), explosion(1801,  55, 170),
        explosion(1811,  53, 160), explosion(1816,  58, 146), explosion(1826,  51, 173),
        explosion(1828,  50, 144), explosion(1838,  57, 150), explosion(1833,  55, 170),
        explosion(1843,  53, 160), explosion(1848,  58, 146), explosion(1858,  51, 173),
        explosion(kEndOfExplosions, 0, 0),
    };
    // clang-format on
};

} // namespace scenes::opening
