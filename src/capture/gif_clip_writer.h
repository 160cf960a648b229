#pragma once
#include <cstdint>
#include <vector>

#include "capture/clip_writer.h"
#include "capture/gif_lzw.h"

namespace host {

// An animated GIF89a that loops. Browsers hold a frame for 10 cs when it asks
// for less than 2, so the clip takes every other frame of the show, 3 or
// 4 cs each. A frame after the first writes only the rectangle that changed,
// with the pixels that stayed as they were transparent, and brings its own
// colour table when the DAC differs from the first frame's. Colours are the
// DAC's exactly: the frame's indices are written as they are.
class GifClipWriter : public ClipWriter {
  public:
    explicit GifClipWriter(uint32_t scale) : ClipWriter(scale) {}

  private:
    struct Rectangle {
        uint32_t left, top, right, bottom; // right == 0: nothing changed
    };

    void encode(const pc::FrameView& view, uint64_t index) override;
    void end(uint64_t frames) override;
    // Where the frame differs from what is shown; used marks the indices there.
    Rectangle changedRectangle(const pc::FrameView& view, bool (&used)[256]) const;
    // The frame's image in r, pixels as shown made transparent; shown_ follows.
    void holdImage(const pc::FrameView& view, const Rectangle& r);
    void writeHeader();
    // The frame held back, lasting until frame endIndex starts.
    void writeHeld(uint64_t endIndex);

    uint8_t globalTable_[768] = {};
    uint8_t table_[768] = {};     // the current frame's colours, 8 bits each
    std::vector<uint32_t> shown_; // what the clip shows now, as RGB, a value a pixel
    std::vector<uint8_t> held_;   // the last frame's image, written once its delay is known
    uint64_t heldStart_ = 0;
    int heldTransparent_ = -1; // its transparent index, -1 for none
    std::vector<uint8_t> row_;
    GifLzw lzw_;
};

} // namespace host
