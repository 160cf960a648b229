#include "scenes/opening/shots_frame.h"

#include "assets/packed.h"
#include "scenes/opening/drawing.h"
#include "scenes/opening/opening_scene.h"
#include "scenes/opening/sound_effect.h"

namespace scenes::opening {

int16_t shotDrop(uint16_t travel, int16_t slope) {
    const auto product = static_cast<int16_t>(travel * slope);
    // An arithmetic shift: the quotient toward minus infinity, -160 / 256 giving -1.
    return static_cast<int16_t>(product >> 8);
}

void OpeningScene::shotsFrame() {
    bool volleyTraced = false;
    for (ShotEntry* e = shots.entries; e->delay != kEndOfShots; ++e) {
        if (e->travel >= e->travelEnd) continue;
        if (e->delay != 0) {
            --e->delay;
            continue;
        }
        if (!e->lastPosition.none())
            restoreBackdrop(screen(), e->lastPosition.column, e->lastPosition.line, kShotWidth,
                            kShotHeight);
        e->lastPosition = {static_cast<uint16_t>(kMuzzleColumn + e->travel),
                           static_cast<uint16_t>(kMuzzleLine + shotDrop(e->travel, e->slope))};
        if (e->travel == 0 && !volleyTraced) {
            volleyTraced = true;
            ext_.trace("volley");
        }
        // The climbing and the level shot both start the sound; the second start
        // replaces the first, so a volley is heard once.
        if (e->slope <= 0 && e->travel == 0) playSoundEffect(ShotSound);
        drawSprite(screen(), assets::ShotImages + e->image * kShotWidth * kShotHeight, kShotWidth,
                   e->lastPosition.column, e->lastPosition.line, kShotWidth, kShotHeight, 24);
        e->travel = static_cast<uint16_t>(e->travel + 4);
        // The last image goes in the frame that drew it.
        if (e->travel >= e->travelEnd)
            restoreBackdrop(screen(), e->lastPosition.column, e->lastPosition.line, kShotWidth,
                            kShotHeight);
    }
}

} // namespace scenes::opening
