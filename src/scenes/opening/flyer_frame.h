#pragma once
#include <cstdint>

namespace opening {

struct FlyerState {
    uint16_t delay = 1570;
    uint16_t x = 319;
    uint16_t phase = 276;
    uint16_t done = 0;
};

} // namespace opening
