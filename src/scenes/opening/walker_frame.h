#pragma once
#include <cstdint>

namespace scenes::opening {

inline constexpr uint16_t kWalkerLine = 176;
inline constexpr uint16_t kWalkerWidth = 24;
inline constexpr uint16_t kWalkerHeight = 20;

// The images of one step of the walking machine.
inline constexpr uint8_t WalkerCycle[4] = {0, 1, 2, 1};

struct WalkerState {
    uint16_t x = 319;      // column of the machine's left edge
    uint16_t stopX = 160;  // column at which the walk ends
    uint16_t step = 1;     // +1 per pixel walked; picks the image
    uint16_t delay = 1040; // frames before the walk begins
    uint16_t done = 0;     // 1 once the machine stands at stopX
    uint16_t walks = 0;    // walks begun so far, for the trace
};

} // namespace scenes::opening
