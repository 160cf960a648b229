#pragma once
#include <cstdint>

namespace opening {

struct WalkerState {
    uint16_t x = 319;
    uint16_t stopX = 160;
    uint16_t step = 1;
    uint16_t delay = 1040;
    uint16_t done = 0;
};

} // namespace opening
