#include "scenes/opening/ground_frame.h"

#include "assets/packed.h"
#include "scenes/opening/drawing.h"
#include "scenes/opening/faded_colours.h"
#include "scenes/opening/opening_scene.h"

namespace scenes::opening {

void OpeningScene::groundFrame() {
    GroundState& g = ground;
    if (g.delay != 0) {
        --g.delay;
        return;
    }
    if (g.drawn != 1) {
        // Drawn while their colours are still black; the fade brings them up.
        g.drawn = 1;
        drawOpaque(screen(), assets::GroundStrip, kGroundWidth, 0, kGroundLine, kGroundWidth,
                   kGroundHeight, 24);
        drawSprite(screen(), assets::GunnerSprite, kGunnerWidth, kGunnerColumn, kGunnerLine,
                   kGunnerWidth, kGunnerHeight, 40);
        ext_.trace("ground_drawn");
        return;
    }
    if (g.fadeLevel >= 64) return;
    // Colours 24..167: the strip, the gunner and every sprite drawn with offset 24.
    writeFadedColours(ext_, 24, 144, static_cast<uint16_t>(g.fadeLevel + 1), 6);
    ++g.fadeLevel;
}

} // namespace scenes::opening
