#include "assets/packed.h"
#include "scenes/opening/drawing.h"
#include "scenes/opening/faded_colours.h"
#include "scenes/opening/opening_scene.h"

namespace scenes::opening {

namespace {

constexpr uint32_t kTitleWidth = 320;
constexpr uint32_t kTitleHeight = 100;
constexpr uint32_t kTitleStartLine = 52;
constexpr uint8_t kTitleFirstColour = 184;
constexpr uint16_t kTitleColours = 64;

} // namespace

void OpeningScene::waitFrames(uint32_t count) {
    for (uint32_t i = 0; i < count; ++i)
        displayMode_.waitVerticalRetrace();
}

void OpeningScene::openingSetup() {
    waitFrames(400);
    // Still black: it shows as a band over whatever start-up printed.
    drawOpaque(screen(), assets::TitlePicture, kTitleWidth, 0, kTitleStartLine, kTitleWidth,
               kTitleHeight, 0);
    ext_.trace("text_cleared",
               {{"line", int64_t{kTitleStartLine}}, {"lines", int64_t{kTitleHeight}}});
    for (uint16_t level = 0; level <= 128; ++level) {
        displayMode_.waitVerticalRetrace();
        writeFadedColours(ext_, kTitleFirstColour, kTitleColours, level, 7);
    }
    waitFrames(240);
    // Each copy leaves the picture's last row behind on the line below it.
    for (uint32_t line = kTitleStartLine + 1; line-- > 0;) {
        displayMode_.waitVerticalRetrace();
        drawOpaque(screen(), assets::TitlePicture, kTitleWidth, 0, line, kTitleWidth, kTitleHeight,
                   0);
    }
    waitFrames(60);
}

} // namespace scenes::opening
