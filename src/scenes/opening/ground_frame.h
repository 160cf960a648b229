#pragma once
#include <cstdint>

namespace opening {

struct GroundState {
    uint16_t delay = 500;
    uint16_t drawn = 0;
    uint16_t fadeLevel = 0;
};

} // namespace opening
