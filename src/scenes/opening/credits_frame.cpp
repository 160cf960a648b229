/*
 * Steps the credits once a frame through fade-in, hold and fade-out on colours 1 to 7. Each block
 * is printed as its fade-in begins, and its lines are cleared once its fade-out ends; the block
 * number and the cleared lines go out as trace events.
 */
#include "scenes/opening/credits_frame.h"

#include <cstring>

#include "display/display_mode.h"
#include "display/text_block.h"
#include "scenes/opening/faded_colours.h"
#include "scenes/opening/opening_scene.h"

namespace scenes::opening {

namespace {

constexpr uint8_t kFadingIn = 1;
constexpr uint8_t kHolding = 0;
constexpr uint8_t kFadingOut = 2;
constexpr uint16_t kHoldFrames = 138;
constexpr uint16_t kLastBlockUp = 65535;
constexpr uint8_t kEndOfCredits = 0xFF;
constexpr uint32_t kTextFirstLine = 106;
constexpr uint32_t kTitleBlockLines = 94; // six text lines: 106..199
constexpr uint32_t kBlockLines = 30;      // two text lines: 106..135
constexpr uint8_t kSameFontFollows = 0xFE;

// The byte after a text block, found as printTextBlock would find it.
const uint8_t* blockEnd(const uint8_t* block) {
    // After each line, a 0xFE byte means another line in the same font follows; the first line
    // without one starts the second font's run, and the second such line ends the block.
    bool small = true;
    for (;;) {
        block += display::textLength(block) + 1;
        if (*block == kSameFontFollows) {
            ++block;
        } else if (small) {
            small = false;
        } else {
            return block;
        }
    }
}

// 1 for the first block of the credits, 2 for the next ...
int64_t blockNumber(const uint8_t* block) {
    // Counts block ends from the start of the credits, one pass over them per call.
    int64_t number = 1;
    for (const uint8_t* b = assets::CreditsText; b < block; b = blockEnd(b))
        ++number;
    return number;
}

} // namespace

void OpeningScene::creditsFrame() {
    CreditsState& s = credits;
    if (s.phase == kFadingIn) {
        if (s.fadeLevel == 0) {
            const uint8_t* printed = s.nextBlock;
            s.nextBlock = display::printTextBlock(ext_, screen(), printed);
            ext_.trace("credits_block", {{"block", blockNumber(printed)}});
            if (*s.nextBlock == kEndOfCredits) s.holdCount = kLastBlockUp;
        }
        // The multiplier is fadeLevel + 1 over 64, so level 63 gives each component unchanged.
        writeFadedColours(ext_, 1, 7, static_cast<uint16_t>(s.fadeLevel + 1), 6);
        ++s.fadeLevel;
        if (s.fadeLevel < 64) return;
        s.phase = kHolding;
        // The last block keeps 65535 and counts down from there, which meets the closing fade's
        // wait for a holdCount of 10000 or more.
        if (s.holdCount != kLastBlockUp) s.holdCount = kHoldFrames;
        return;
    }
    if (s.phase == kHolding) {
        --s.holdCount;
        if (s.holdCount == 0) {
            s.phase = kFadingOut;
            s.fadeLevel = 63;
        }
        return;
    }
    // The frame that writes level 0 wraps fadeLevel to 255, so the clearing comes one frame later.
    if (s.fadeLevel == 255) {
        s.phase = kFadingIn;
        s.fadeLevel = 0;
        // The title block is the only one taller than two lines.
        const bool titleBlock = s.nextBlock == blockEnd(assets::CreditsText);
        const uint32_t lines = titleBlock ? kTitleBlockLines : kBlockLines;
        std::memset(screen() + kTextFirstLine * display::kScreenWidth, 0,
                    lines * display::kScreenWidth);
        ext_.trace("text_cleared", {{"line", int64_t{kTextFirstLine}}, {"lines", int64_t{lines}}});
        return;
    }
    writeFadedColours(ext_, 1, 7, static_cast<uint16_t>(s.fadeLevel + 1), 6);
    --s.fadeLevel;
}

} // namespace scenes::opening
