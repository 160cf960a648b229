#include "scenes/opening/faded_colours.h"
#include "scenes/opening/opening_scene.h"

namespace scenes::opening {

namespace {

constexpr uint16_t kCreditsAllUp = 10000; // the credits' holdCount once the last block is up
constexpr uint16_t kFadeStartX = 128;
constexpr uint16_t kFadeOver = 0xFFFF;

} // namespace

void OpeningScene::closingFadeFrame() {
    // Waits for the last credits block and for the second walk to reach the left.
    if (credits.holdCount < kCreditsAllUp || walker.x > kFadeStartX) return;
    if (closingLevel == kFadeOver) {
        openingEndFlag = 1;
        return;
    }
    if (closingLevel == 128) ext_.trace("closing_fade_start");
    // Colour 0 stays as it is.
    writeFadedColours(ext_, 1, 255, static_cast<uint16_t>(closingLevel / 2), 6);
    --closingLevel;
}

} // namespace scenes::opening
