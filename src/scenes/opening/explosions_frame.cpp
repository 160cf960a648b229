#include "scenes/opening/explosions_frame.h"

#include <cstring>

#include "assets/packed.h"
#include "display/display_mode.h"
#include "scenes/opening/drawing.h"
#include "scenes/opening/ground_frame.h"
#include "scenes/opening/opening_scene.h"
#include "scenes/opening/sound_effect.h"

namespace scenes::opening {

namespace {

// The gunner's part of the screen: black down to line 187, then the strip's
// lowest 16 rows. The strip's one ground pixel above line 188 is left black.
constexpr uint16_t kGunnerAreaGroundLine = 188;

void clearGunnerArea(uint8_t* screen) {
    for (uint32_t line = kGunnerLine; line < kGunnerAreaGroundLine; ++line)
        std::memset(screen + line * display::kScreenWidth + kGunnerColumn, 0, kGunnerWidth);
    restoreBackdrop(screen, kGunnerColumn, kGunnerAreaGroundLine, kGunnerWidth,
                    display::kScreenRows - kGunnerAreaGroundLine);
}

} // namespace

void OpeningScene::explosionsFrame() {
    for (uint16_t k = 0; explosions.entries[k].delay != kEndOfExplosions; ++k) {
        ExplosionEntry& e = explosions.entries[k];
        // Entry 1 is over the machine and restores its own rectangle; the chain
        // over the gunner draws on an area wiped clean every frame from the
        // frame its first entry starts.
        const bool restoresItself = k == 0;
        if (k == 1 && e.delay == 0) clearGunnerArea(screen());
        if (e.delay != 0) {
            --e.delay;
            continue;
        }
        if (e.step == kExplosionFinishing) {
            if (restoresItself)
                restoreBackdrop(screen(), e.position.column, e.position.line, kExplosionWidth,
                                kExplosionHeight);
            e.step = kExplosionOver;
            continue;
        }
        if (e.step > kExplosionFinishing) continue;
        if (restoresItself)
            restoreBackdrop(screen(), e.position.column, e.position.line, kExplosionWidth,
                            kExplosionHeight);
        if (e.step == 0) ext_.trace("explosion", {{"entry", int64_t{k + 1}}});
        drawSprite(screen(), assets::ExplosionSheet + (e.step / 4) * kExplosionPitch,
                   kExplosionSheetWidth, e.position.column, e.position.line, kExplosionWidth,
                   kExplosionHeight, 24);
        if (e.step == 1) playSoundEffect(ExplosionSound);
        ++e.step;
    }
}

} // namespace scenes::opening
