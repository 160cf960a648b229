#pragma once
#include <cstdint>
#include <vector>

#include "runner/show_marks.h"
#include "window/window_geometry.h"

namespace host {

// The seek bar along the bottom of the window, in the window's own pixels:
// drawn by the window over the letterbox or the picture's lower edge, never
// into the show's frame.
struct SeekBarLayout {
    PixelRect strip; // where it is drawn and where a click seeks
    PixelRect track; // frame 1 at its left edge, the last frame at its right
    int unit;        // its scale for larger windows
};

SeekBarLayout seekBarLayout(int windowW, int windowH);
int xOfFrame(const PixelRect& track, uint64_t frame, uint64_t lastFrame);
// The frame under x, beyond the ends the first or the last.
uint64_t frameAtX(const PixelRect& track, int x, uint64_t lastFrame);

struct BarShape {
    PixelRect rect;
    uint32_t rgba; // 0xRRGGBBAA
};

// What to fill, back to front: the strip, the track, the part played, the
// scene change, the pictures, the position.
std::vector<BarShape> seekBarShapes(const SeekBarLayout& layout, const runner::ShowMarks& marks,
                                    uint64_t frame);

// Shown while the pointer moves over the window and for two seconds after,
// and all the while the show is paused or the bar is dragged.
class SeekBarShowing {
  public:
    static constexpr uint32_t kHideAfterMillis = 2000;
    void pointerMoved(uint32_t nowMillis) {
        lastMove_ = nowMillis;
        moved_ = true;
    }
    bool visible(uint32_t nowMillis, bool paused, bool dragging) const {
        return paused || dragging || (moved_ && nowMillis - lastMove_ < kHideAfterMillis);
    }

  private:
    uint32_t lastMove_ = 0;
    bool moved_ = false;
};

} // namespace host
