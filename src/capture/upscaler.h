#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pc/frame_view.h"

namespace host {

// Nearest-neighbour upscale by a whole factor into a video picture of a fixed
// size; what the source does not cover comes out black.
class Upscaler {
  public:
    Upscaler(uint32_t scale, uint32_t outWidth, uint32_t outHeight);

    // 32-bit pixels with the bytes B, G, R, 0: lossless.
    void toBgr0(const pc::FrameView& picture, uint8_t* data, int linesize);
    // The indices with the palette as 0xAARRGGBB words, opaque. The video is
    // made exactly the size of the first picture enlarged; past a smaller one
    // comes a black of the palette (index 0 if it has none).
    void toPal8(const pc::FrameView& picture, uint8_t* data, int linesize, uint32_t palette[256]);
    // 4:2:0 in BT.601 limited range. Each chroma sample averages the pixels
    // of its 2 × 2 block, which all lie in one source pixel when the factor
    // is even.
    void toYuv420(const pc::FrameView& picture, uint8_t* const planes[3], const int linesizes[3]);

  private:
    // The source index at each column of output row y; kOutside past the source.
    const uint16_t* expandedRow(const pc::FrameView& picture, uint32_t y,
                                std::vector<uint16_t>& row);

    uint32_t scale_;
    uint32_t outWidth_;
    uint32_t outHeight_;
    std::vector<uint16_t> rowA_;
    std::vector<uint16_t> rowB_;
};

} // namespace host
