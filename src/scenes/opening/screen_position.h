#pragma once
#include <cstdint>

namespace scenes::opening {

// The top-left pixel of an image on the screen. A column of 0xFFFF stands for
// none: nothing drawn yet, so nothing to erase.
struct ScreenPosition {
    uint16_t column = 0xFFFF;
    uint16_t line = 0;

    bool none() const { return column == 0xFFFF; }
};

} // namespace scenes::opening
