#pragma once
#include <cstdint>

#include "scenes/opening/screen_position.h"

namespace scenes::opening {

inline constexpr uint16_t kShotWidth = 12;
inline constexpr uint16_t kShotHeight = 5;
inline constexpr uint16_t kMuzzleColumn = 90; // where every shot leaves the gun
inline constexpr uint16_t kMuzzleLine = 167;
inline constexpr uint16_t kEndOfShots = 0xFFFF;

struct ShotEntry {
    uint16_t delay;              // frames before the shot leaves the muzzle
    int16_t slope;               // 1/256 line per pixel of travel; negative climbs
    uint16_t travel;             // pixels travelled, 4 per frame
    uint16_t travelEnd;          // the shot is over once travel reaches this
    ScreenPosition lastPosition; // the image drawn in the previous frame
    uint8_t image;               // 0 climbing, 1 level, 2 falling
};

constexpr ShotEntry shot(uint16_t delay, int16_t slope, uint16_t travelEnd, uint8_t image) {
    return {delay, slope, 0, travelEnd, {}, image};
}

// Seven volleys of three shots, each volley leaving together in frame delay + 1.
struct ShotsState {
    // clang-format off
    ShotEntry entries[22] = {
        shot(1180,  -40, 220, 0), shot(1180, 0, 220, 1), shot(1180,  40,  80, 2),
        shot(1080,  -48, 220, 0), shot(1080, 0, 220, 1), shot(1080,  48, 130, 2),
        shot(1584,  -40, 220, 0), shot(1584, 0, 220, 1), shot(1584,  40, 130, 2),
        shot(1616,  -40, 220, 0), shot(1616, 0, 220, 1), shot(1616,  40, 130, 2),
        shot(1640,  -20, 220, 0), shot(1640, 0, 220, 1), shot(1640,  20, 130, 2),
        shot(1678,  -40, 220, 0), shot(1678, 0, 220, 1), shot(1678,  40, 130, 2),
        shot(1686,  -32, 220, 0), shot(1686, 0, 220, 1), shot(1686,  32, 130, 2),
        shot(kEndOfShots, 0, 0, 0),
    };
    // clang-format on
};

// The shot's drop in lines after `travel` pixels: travel × slope / 256 in 16 bits,
// rounded toward minus infinity, so a climbing shot rises from its first step.
int16_t shotDrop(uint16_t travel, int16_t slope);

} // namespace scenes::opening
