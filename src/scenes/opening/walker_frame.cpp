/*
 * Walks the machine leftward along its line one column a frame, from 319 to stopX, drawing it
 * mirrored, and stops for good once it gets there.
 */
#include "scenes/opening/walker_frame.h"

#include "assets/packed.h"
#include "scenes/opening/drawing.h"
#include "scenes/opening/opening_scene.h"

namespace scenes::opening {

void OpeningScene::walkerFrame() {
    WalkerState& w = walker;
    if (w.done == 1) return;
    if (w.delay != 0) {
        --w.delay;
        return;
    }
    if (w.step == 1) {
        ++w.walks;
        ext_.trace("walk_start", {{"walk", int64_t{w.walks}}, {"x", int64_t{w.x}}});
    }
    // One pixel a frame: the previous image lay one column to the right.
    restoreBackdrop(screen(), w.x + 1u, kWalkerLine, kWalkerWidth, kWalkerHeight);
    // Steps 1..7 show image 0, 8..15 image 1, 16..23 image 2 and 24..31 image 1 again, then the
    // cycle repeats.
    const uint8_t image = WalkerCycle[(w.step / 8) % 4];
    drawSpriteMirrored(screen(), assets::WalkerImages + image * kWalkerWidth * kWalkerHeight,
                       kWalkerWidth, w.x, kWalkerLine, kWalkerWidth, kWalkerHeight, 24);
    if (w.x == w.stopX) {
        w.done = 1;
        ext_.trace("walk_stop", {{"walk", int64_t{w.walks}}, {"x", int64_t{w.x}}});
    } else {
        --w.x;
        ++w.step;
    }
}

} // namespace scenes::opening
