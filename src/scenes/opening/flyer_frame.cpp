/*
 * Moves the probe left two columns a frame along a bob read from SineTable; on reaching the gunner
 * it ends its flight and starts the second walk. Each frame first puts the backdrop back over the
 * image drawn the frame before, so that only one image is on screen. lastPosition carries that
 * rectangle from frame to frame.
 */
#include "scenes/opening/flyer_frame.h"

#include "assets/packed.h"
#include "scenes/opening/drawing.h"
#include "scenes/opening/opening_scene.h"

namespace scenes::opening {

// Stored as the show has always had it, entries 30 and 210 one off the rule.
// clang-format off
const uint8_t SineTable[360] = {
     64,  65,  66,  67,  68,  69,  70,  71,  72,  74,  75,  76,  77,  78,  79,
     80,  81,  82,  83,  84,  85,  86,  87,  89,  90,  91,  92,  93,  94,  95,
     95,  96,  97,  98,  99, 100, 101, 102, 103, 104, 105, 105, 106, 107, 108,
    109, 110, 110, 111, 112, 113, 113, 114, 115, 115, 116, 117, 117, 118, 118,
    119, 119, 120, 121, 121, 122, 122, 122, 123, 123, 124, 124, 124, 125, 125,
    125, 126, 126, 126, 126, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127,
    127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 126, 126, 126, 126,
    125, 125, 125, 124, 124, 124, 123, 123, 122, 122, 122, 121, 121, 120, 119,
    119, 118, 118, 117, 117, 116, 115, 115, 114, 113, 113, 112, 111, 110, 110,
    109, 108, 107, 106, 105, 105, 104, 103, 102, 101, 100,  99,  98,  97,  96,
     96,  95,  94,  93,  92,  91,  90,  89,  87,  86,  85,  84,  83,  82,  81,
     80,  79,  78,  77,  76,  75,  74,  72,  71,  70,  69,  68,  67,  66,  65,
     64,  63,  62,  61,  60,  59,  58,  57,  56,  54,  53,  52,  51,  50,  49,
     48,  47,  46,  45,  44,  43,  42,  41,  39,  38,  37,  36,  35,  34,  33,
     33,  32,  31,  30,  29,  28,  27,  26,  25,  24,  23,  23,  22,  21,  20,
     19,  18,  18,  17,  16,  15,  15,  14,  13,  13,  12,  11,  11,  10,  10,
      9,   9,   8,   7,   7,   6,   6,   6,   5,   5,   4,   4,   4,   3,   3,
      3,   2,   2,   2,   2,   1,   1,   1,   1,   1,   1,   1,   1,   1,   1,
      1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   2,   2,   2,   2,
      3,   3,   3,   4,   4,   4,   5,   5,   6,   6,   6,   7,   7,   8,   9,
      9,  10,  10,  11,  11,  12,  13,  13,  14,  15,  15,  16,  17,  18,  18,
     19,  20,  21,  22,  23,  23,  24,  25,  26,  27,  28,  29,  30,  31,  32,
     32,  33,  34,  35,  36,  37,  38,  39,  41,  42,  43,  44,  45,  46,  47,
     48,  49,  50,  51,  52,  53,  54,  56,  57,  58,  59,  60,  61,  62,  63,
};
// clang-format on

namespace {

constexpr uint16_t kFlightLine = 143; // the top of the bob
// The probe has reached the gunner once its next image would start here or left of it.
constexpr uint16_t kArrivalColumn = 66;

} // namespace

void OpeningScene::flyerFrame() {
    FlyerState& f = flyer;
    // Once done is 1 nothing is drawn, because the last image was erased on the arrival frame.
    if (f.done == 1) return;
    if (f.delay != 0) {
        --f.delay;
        return;
    }
    if (!f.lastPosition.none()) {
        // Erasing comes before the arrival check, so the probe leaves no image behind when it
        // stops.
        restoreBackdrop(screen(), f.lastPosition.column, f.lastPosition.line, kFlyerWidth,
                        kFlyerHeight);
        // x already holds the next image's column, so the probe stops before drawing at 66 or
        // less.
        if (f.x <= kArrivalColumn) {
            f.done = 1;
            // The second walk crosses the whole screen, after the gunner's end.
            walker.x = 319;
            walker.stopX = 0;
            walker.step = 1;
            walker.delay = 900;
            walker.done = 0;
            ext_.trace("probe_arrived");
            return;
        }
    }
    const uint16_t y = static_cast<uint16_t>(kFlightLine + SineTable[f.phase] / 4);
    // From 0, steps of 6 visit 0, 6, …, 354, and then 360 resets to 0: 60 frames a cycle.
    f.phase = static_cast<uint16_t>(f.phase + 6);
    if (f.phase >= 360) f.phase = 0;
    // Saved before x moves, so the next frame erases exactly the rectangle drawn now.
    f.lastPosition = {f.x, y};
    drawSpriteMirrored(screen(), assets::FlyerSprite, kFlyerWidth, f.x, y, kFlyerWidth,
                       kFlyerHeight, 24);
    // From x = 100 the probe would draw at 100, 98, …, 68 and stop on the frame x reaches 66.
    f.x = static_cast<uint16_t>(f.x - 2);
}

} // namespace scenes::opening
