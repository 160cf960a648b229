/*
 * Animates eight sparkles over the title, one slot each, all advanced every frame. A running slot
 * repaints its 13 x 13 square from the title picture, erasing last frame's image, then draws the
 * next image; after 56 steps it moves to a free place from nextRandom and pauses 20 frames.
 * placeTaken keeps any two slots off the same place.
 */
#include "scenes/opening/sparkles_frame.h"

#include "assets/packed.h"
#include "scenes/opening/drawing.h"
#include "scenes/opening/opening_scene.h"

namespace scenes::opening {

namespace {

constexpr uint32_t kTitleWidth = 320;
constexpr uint32_t kSheetWidth = 112;
constexpr uint32_t kCellPitch = 14; // a separator column, then the 13 x 13 image
constexpr uint32_t kSize = 13;
constexpr uint16_t kStepsPerImage = 7;
constexpr uint16_t kSteps = 56;
constexpr uint16_t kPause = 20;
constexpr uint8_t kSparkleOffset = 8;

uint16_t rotateLeft2(uint16_t v) {
    return static_cast<uint16_t>((v << 2) | (v >> 14));
}

uint16_t rotateRight1(uint16_t v) {
    return static_cast<uint16_t>((v >> 1) | (v << 15));
}

void restoreTitle(uint8_t* screen, const SparklePlace& p) {
    drawOpaque(screen, assets::TitlePicture + p.line * kTitleWidth + p.column, kTitleWidth,
               p.column, p.line, kSize, kSize, 0);
}

} // namespace

uint16_t nextRandom(RandomState& s) {
    s.a = rotateLeft2(static_cast<uint16_t>(s.a + 0xA137));
    s.b = rotateRight1(static_cast<uint16_t>(s.b + 0x63F7 + s.a));
    s.c = static_cast<uint16_t>(s.c + 0x784A - s.b);
    return static_cast<uint16_t>((s.a ^ s.c) + s.b);
}

void OpeningScene::sparklesFrame() {
    for (SparkleSlot& slot : sparkles.slots) {
        if (slot.delay != 0) {
            --slot.delay;
            continue;
        }
        const SparklePlace& place = SparklePlaces[slot.place];
        restoreTitle(screen(), place);
        if (slot.step >= kSteps) {
            // At most 8 of the 22 places are held, so a free one always turns up.
            uint16_t r;
            do {
                // The slot's old place is still marked taken during this search, so a slot never
                // restarts where it has just run.
                r = static_cast<uint16_t>(nextRandom(sparkles.random) % kSparklePlaceCount);
            } while (sparkles.placeTaken[r] != 0);
            sparkles.placeTaken[slot.place] = 0;
            sparkles.placeTaken[r] = 1;
            slot.delay = kPause;
            slot.step = 0;
            slot.place = r;
            continue;
        }
        // Each image is held seven steps: step 20 gives image 2, whose pixels start at sheet
        // column 2 x 14 + 1 = 29, just past its separator.
        const uint32_t image = slot.step / kStepsPerImage;
        drawSprite(screen(), assets::SparkleSheet + image * kCellPitch + 1, kSheetWidth,
                   place.column, place.line, kSize, kSize, kSparkleOffset);
        ++slot.step;
    }
}

} // namespace scenes::opening
