#pragma once
#include <cstdint>

#include "scenes/opening/screen_position.h"

namespace scenes::opening {

inline constexpr uint16_t kFlyerWidth = 24;
inline constexpr uint16_t kFlyerHeight = 15;

// 64 + 64 sin(i degrees), truncated toward zero and kept within 1..127; the
// probe's bob reads it at multiples of 6.
extern const uint8_t SineTable[360];

struct FlyerState {
    uint16_t delay = 1570;       // frames before the probe is first drawn
    uint16_t x = 319;            // left edge of the next image
    uint16_t phase = 276;        // angle of the next image, 0..354 in steps of 6
    ScreenPosition lastPosition; // the image drawn in the previous frame
    uint16_t done = 0;           // 1 once the probe has reached the gunner
};

} // namespace scenes::opening
