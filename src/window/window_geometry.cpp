/*
 * Fits a picture into an area at the largest whole-number scale and centres it, and picks a
 * window's starting scale from the screen size.
 */
#include "window/window_geometry.h"

#include <algorithm>

namespace host {

PixelRect pictureRect(int areaW, int areaH, uint32_t pictureW, uint32_t pictureH) {
    const int w = static_cast<int>(pictureW);
    const int h = static_cast<int>(pictureH);
    // For a 320 × 204 picture in 1920 × 1080, min(6, 5) gives scale 5, placed at (160, 30), 1600 ×
    // 1020.
    const int scale = std::max(1, std::min(areaW / std::max(w, 1), areaH / std::max(h, 1)));
    return {(areaW - w * scale) / 2, (areaH - h * scale) / 2, w * scale, h * scale};
}

uint32_t defaultScale(int screenW, int screenH, uint32_t pictureW, uint32_t pictureH) {
    const int64_t byWidth = int64_t{screenW} * 3 / 4 / std::max<uint32_t>(pictureW, 1);
    const int64_t byHeight = int64_t{screenH} * 3 / 4 / std::max<uint32_t>(pictureH, 1);
    return static_cast<uint32_t>(std::max<int64_t>(1, std::min(byWidth, byHeight)));
}

} // namespace host
