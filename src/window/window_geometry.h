#pragma once
#include <cstdint>

namespace host {

struct PixelRect {
    int x, y, w, h;
    bool contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

// Where a picture goes in an area: the largest whole-number scale that fits
// (at least 1, cut when even that does not fit), centred, black around it.
PixelRect pictureRect(int areaW, int areaH, uint32_t pictureW, uint32_t pictureH);

// The window's scale when none is asked for: the largest whole number at
// which the picture fits three quarters of the screen, at least 1.
uint32_t defaultScale(int screenW, int screenH, uint32_t pictureW, uint32_t pictureH);

} // namespace host
