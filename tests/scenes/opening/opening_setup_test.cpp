#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>

#include "assets/packed.h"
#include "opening_rig.h"

using testing_support::OpeningRig;

namespace {

bool titleAt(OpeningRig& rig, uint32_t line) {
    return std::memcmp(rig.screen() + line * 320, assets::TitlePicture, 32000) == 0;
}

bool titleColoursAre(OpeningRig& rig, uint32_t multiplier) {
    for (uint32_t i = 184 * 3; i < 248 * 3; ++i)
        if (rig.dac()[i] != assets::OpeningPalette[i] * multiplier / 128) return false;
    return true;
}

// The set-up's course, seen at the waits where something has just changed.
TEST(OpeningSetup, WaitsFadesInSlidesUpAndReturnsAfter882Frames) {
    OpeningRig rig;
    struct Seen {
        bool blank = false, blackTitleAt52 = false, halfFade = false, fullAt52 = false,
             slideUnderWay = false;
    } seen;
    rig.atWait = [&](uint64_t wait) {
        switch (wait) {
        case 400: // the idle pause: nothing drawn yet
            seen.blank =
                std::all_of(rig.screen(), rig.screen() + 65280, [](uint8_t p) { return p == 0; });
            break;
        case 401: // drawn at line 52, colours still black
            seen.blackTitleAt52 = titleAt(rig, 52) && titleColoursAre(rig, 0);
            break;
        case 466: // 65 fade steps written: multiplier 64 of 128
            seen.halfFade = titleColoursAre(rig, 64);
            break;
        case 770: // full colour, first slide frame not yet drawn
            seen.fullAt52 = titleAt(rig, 52) && titleColoursAre(rig, 128);
            break;
        case 800: // the 30th copy, at line 23 (52, 51, ... 23)
            seen.slideUnderWay = titleAt(rig, 23);
            break;
        }
    };
    rig.scene->openingSetup();
    EXPECT_EQ(rig.frame, 882u);
    EXPECT_TRUE(seen.blank);
    EXPECT_TRUE(seen.blackTitleAt52);
    EXPECT_TRUE(seen.halfFade);
    EXPECT_TRUE(seen.fullAt52);
    EXPECT_TRUE(seen.slideUnderWay);

    EXPECT_TRUE(titleAt(rig, 0));
    // The slide leaves the picture's last row behind: lines 100..151 all 184.
    EXPECT_TRUE(std::all_of(rig.screen() + 100 * 320, rig.screen() + 152 * 320,
                            [](uint8_t p) { return p == 184; }));
    EXPECT_TRUE(std::all_of(rig.screen() + 152 * 320, rig.screen() + 204 * 320,
                            [](uint8_t p) { return p == 0; }));
    EXPECT_TRUE(titleColoursAre(rig, 128));
    // Only the title's colours were touched: colours 24..183 and 248..255 stay black.
    EXPECT_TRUE(std::all_of(rig.dac().begin() + 24 * 3, rig.dac().begin() + 184 * 3,
                            [](uint8_t v) { return v == 0; }));
    EXPECT_TRUE(std::all_of(rig.dac().begin() + 248 * 3, rig.dac().end(),
                            [](uint8_t v) { return v == 0; }));
}

} // namespace
