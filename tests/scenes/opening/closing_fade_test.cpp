/*
 * Tests when the opening scene's closing fade starts and how it steps the palette down to black
 * before raising the end flag. Each test builds an OpeningRig, sets the credits hold count and the
 * walker's column directly, then calls closingFadeFrame with port logging on, so the log holds
 * exactly what that call sent to the DAC.
 */
#include <algorithm>
#include <gtest/gtest.h>

#include "assets/packed.h"
#include "opening_rig.h"

using testing_support::OpeningRig;

namespace {

// One start condition: the hold count and walker column to put in the scene, and whether the first
// call should already fade.
struct StartCase {
    const char* name;
    uint16_t holdCount;
    uint16_t x;
    bool fades;
};

void PrintTo(const StartCase& c, std::ostream* os) {
    *os << c.name;
}

class ClosingFadeStartTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(ClosingFadeStartTest, WaitsForTheLastBlockAndTheSecondWalk) {
    const StartCase& c = GetParam();
    OpeningRig rig;
    rig.scene->credits.holdCount = c.holdCount;
    rig.scene->walker.x = c.x;
    rig.startLog();
    rig.scene->closingFadeFrame();
    EXPECT_EQ(!rig.log.empty(), c.fades);
    // closingLevel stays at 128 until the fade starts and is 127 after the first fading call, so
    // it also shows whether a step ran.
    EXPECT_EQ(rig.scene->closingLevel, c.fades ? 127 : 128);
}

// The cases sit on both sides of each limit: hold 10000 starts the fade and 9999 does not, and
// walker column 128 starts it while 129 does not.
INSTANTIATE_TEST_SUITE_P(Cases, ClosingFadeStartTest,
                         ::testing::Values(StartCase{"last_block_up_walker_at_128", 65535, 128,
                                                     true},
                                           StartCase{"last_block_up_walker_at_0", 65535, 0, true},
                                           StartCase{"walker_still_right", 65535, 129, false},
                                           StartCase{"credits_still_running", 138, 0, false},
                                           StartCase{"hold_just_below_the_mark", 9999, 0, false},
                                           StartCase{"hold_at_the_mark", 10000, 100, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Multipliers 64, 63, 63, ... 0, 0 over 129 frames, colours 1..255 only; the
// flag comes in the frame after the last.
TEST(ClosingFade, FadesEverythingButColourZeroThenRaisesTheFlag) {
    OpeningRig rig;
    rig.scene->credits.holdCount = 65535;
    rig.scene->walker.x = 128;
    for (int frame = 0; frame < 129; ++frame) {
        rig.startLog();
        rig.scene->closingFadeFrame();
        // Frame 0 gives 128 / 2 = 64, frame 1 gives 127 / 2 = 63, and frame 128 gives 0.
        const uint32_t multiplier = static_cast<uint32_t>(128 - frame) / 2;
        ASSERT_EQ(rig.log.front().port, 0x3C8);
        ASSERT_EQ(rig.log.front().value, 1) << "colour 0 is never written";
        std::vector<uint8_t> expected;
        // The bytes start at 3 because colour 0 is skipped; from byte 744 on, past the table's 248
        // colours, the fade sends black.
        for (uint32_t i = 3; i < 768; ++i) {
            const uint32_t v = i < 744 ? assets::OpeningPalette[i] : 0;
            expected.push_back(static_cast<uint8_t>(v * multiplier / 64));
        }
        ASSERT_EQ(rig.dacBytes(), expected) << "fade frame " << frame;
        ASSERT_EQ(rig.scene->openingEndFlag, 0);
    }
    // After the multiplier-0 frame the whole DAC, colour 0 included, reads zero.
    EXPECT_TRUE(std::all_of(rig.dac().begin(), rig.dac().end(), [](uint8_t v) { return v == 0; }));
    rig.startLog();
    rig.scene->closingFadeFrame();
    EXPECT_EQ(rig.scene->openingEndFlag, 1);
    // The frame that raises the flag writes nothing to the ports.
    EXPECT_TRUE(rig.log.empty());
    const auto starts = std::count_if(rig.events.begin(), rig.events.end(),
                                      [](const auto& e) { return e.name == "closing_fade_start"; });
    // Only one start is traced over all 130 calls.
    EXPECT_EQ(starts, 1);
}

} // namespace
