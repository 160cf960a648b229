#pragma once
#include <cstdint>

namespace opening {

struct ShotEntry {
    uint16_t delay;
};

struct ShotsState {
    ShotEntry entries[1] = {{0xFFFF}};
};

} // namespace opening
