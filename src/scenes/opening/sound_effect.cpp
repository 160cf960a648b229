#include "scenes/opening/sound_effect.h"

#include "scenes/opening/opening_scene.h"

namespace scenes::opening {

void OpeningScene::playSoundEffect(const music::ChannelState& record) {
    if (!music_.driver().cardPresent()) return;
    // Holds the tick off for the whole note start.
    music_.triggerNoteFromMain(record, 1);
}

} // namespace scenes::opening
