#pragma once
#include <cstdint>

namespace opening {

struct ExplosionEntry {
    uint16_t delay;
};

struct ExplosionsState {
    ExplosionEntry entries[1] = {{0xFFFF}};
};

} // namespace opening
