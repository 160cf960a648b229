/*
 * Tests writeFadedColours, which sends a run of palette colours to the DAC, each component scaled
 * by multiplier and then shifted right. Each case checks that the first write goes to port 0x3C8
 * with the first colour number. It then compares every component byte with the OpeningPalette
 * value scaled the same way.
 */
#include <gtest/gtest.h>

#include "assets/packed.h"
#include "opening_rig.h"
#include "scenes/opening/faded_colours.h"

using testing_support::OpeningRig;

namespace {

struct FadeCase {
    const char* name;
    uint8_t first;
    uint16_t count;
    uint16_t multiplier;
    uint8_t shift;
};

void PrintTo(const FadeCase& c, std::ostream* os) {
    *os << c.name;
}

class FadedColoursTest : public ::testing::TestWithParam<FadeCase> {};

TEST_P(FadedColoursTest, SendsEveryComponentScaledAndRoundedDown) {
    const FadeCase& c = GetParam();
    OpeningRig rig;
    rig.startLog();
    scenes::opening::writeFadedColours(*rig.ext, c.first, c.count, c.multiplier, c.shift);
    ASSERT_FALSE(rig.log.empty());
    EXPECT_EQ(rig.log.front().port, 0x3C8);
    EXPECT_EQ(rig.log.front().value, c.first);
    std::vector<uint8_t> expected;
    // Three components per colour: first 184 with count 64 covers bytes 552 up to 744.
    for (uint32_t i = 3u * c.first; i < 3u * (c.first + c.count); ++i) {
        // Past the table's 248 colours the fade sends black.
        const uint32_t v = i < 744 ? assets::OpeningPalette[i] : 0;
        // For example, component 63 at multiplier 64 and shift 7 gives 4032 >> 7 = 31; multiplier
        // 128 gives 63 back.
        expected.push_back(static_cast<uint8_t>(v * c.multiplier >> c.shift));
    }
    EXPECT_EQ(rig.dacBytes(), expected);
}

// The last two cases reach colours 248..255, which lie past the table and come out black.
INSTANTIATE_TEST_SUITE_P(Cases, FadedColoursTest,
                         ::testing::Values(FadeCase{"title_half_way", 184, 64, 64, 7},
                                           FadeCase{"title_full", 184, 64, 128, 7},
                                           FadeCase{"text_first_step_is_black", 1, 7, 1, 6},
                                           FadeCase{"ground_and_gunner", 24, 144, 33, 6},
                                           FadeCase{"whole_palette_past_the_table", 1, 255, 63, 6},
                                           FadeCase{"whole_palette_black", 1, 255, 0, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
