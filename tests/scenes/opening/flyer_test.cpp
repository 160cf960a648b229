/*
 * Tests the opening scene's flyer: the sine table behind its bob, and its path from waiting to
 * arrival. The path test calls flyerFrame once per frame. Before each call it scribbles over the
 * last drawn position, so only flyerFrame's own erase can clear it, then compares the ground with
 * a GroundRegion. Arrival sets up the walker's second walk and traces probe_arrived.
 */
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <numbers>
#include <utility>
#include <vector>

#include "assets/packed.h"
#include "ground_region.h"
#include "opening_rig.h"
#include "scenes/opening/flyer_frame.h"

using testing_support::GroundRegion;
using testing_support::OpeningRig;

namespace {

TEST(SineTable, SixtyFourTimesTheSineAroundSixtyFourWithItsTwoOddEntries) {
    // 64 sin is a whole number only at these angles; elsewhere a double
    // truncates it safely.
    const std::map<int, int> whole = {{0, 0},   {30, 32},   {90, 64},   {150, 32},
                                      {180, 0}, {210, -32}, {270, -64}, {330, -32}};
    for (int i = 0; i < 360; ++i) {
        const auto it = whole.find(i);
        const int swing =
            it != whole.end()
                ? it->second
                : static_cast<int>(std::trunc(64.0 * std::sin(i * std::numbers::pi / 180.0)));
        // Entries are 64 plus the swing, held to 1..127, so 90 degrees gives 128, held to 127, and
        // 270 gives 0, held to 1.
        int expected = std::clamp(64 + swing, 1, 127);
        // These two break the rule: 64 + 32 would be 96 and 64 - 32 would be 32, but the table
        // holds 95 and 33.
        if (i == 30) expected = 95;
        if (i == 210) expected = 33;
        EXPECT_EQ(scenes::opening::SineTable[i], expected) << "entry " << i;
    }
}

// Paints over a rectangle, as a shot drawn across the probe would.
void scribble(OpeningRig& rig, scenes::opening::ScreenPosition at) {
    for (uint32_t l = at.line; l < at.line + 15u; ++l)
        for (uint32_t c = at.column; c < at.column + 24u && c < 320; ++c)
            rig.screen()[l * 320 + c] = 7;
}

TEST(Flyer, BobsInFromTheRightLeavesNoTrailAndArmsTheSecondWalkOnArrival) {
    OpeningRig rig;
    testing_support::drawBackdrop(rig.screen());
    for (int frame = 1; frame <= 1570; ++frame)
        rig.scene->flyerFrame();
    EXPECT_EQ(GroundRegion().differences(rig.screen()), "") << "nothing while waiting";

    std::vector<std::pair<uint16_t, uint16_t>> positions;
    uint64_t frame = 1570;
    // Frame 1800 bounds the loop in case done never comes.
    while (rig.scene->flyer.done == 0 && frame < 1800) {
        ++frame;
        const scenes::opening::ScreenPosition last = rig.scene->flyer.lastPosition;
        // none() marks that no image has been drawn yet, so there is nothing to scribble over.
        if (!last.none()) scribble(rig, last);
        rig.scene->flyerFrame();
        if (rig.scene->flyer.done) break;
        const scenes::opening::ScreenPosition at = rig.scene->flyer.lastPosition;
        positions.emplace_back(at.column, at.line);
        GroundRegion expected;
        expected.overlay(assets::FlyerSprite, 24, 24, 15, at.column, at.line, 24, true);
        ASSERT_EQ(expected.differences(rig.screen()), "") << "frame " << frame;
    }
    // Images are drawn in frames 1571 to 1697, 127 frames; frame 1698 sets done and draws nothing.
    EXPECT_EQ(frame, 1698u) << "arrives in frame 1698";
    EXPECT_EQ(GroundRegion().differences(rig.screen()), "") << "its last image is erased";

    const std::vector<std::pair<uint16_t, uint16_t>> first = {
        {319, 143}, {317, 143}, {315, 144}, {313, 144}, {311, 145},
        {309, 146}, {307, 147}, {305, 148}, {303, 149}, {301, 151}};
    ASSERT_GE(positions.size(), first.size());
    EXPECT_EQ(std::vector(positions.begin(), positions.begin() + 10), first);
    // 127 positions stepping by 2 from 319 end at 319 - 2 * 126 = 67.
    EXPECT_EQ(positions.size(), 127u) << "columns 319 down to 67, every other one";
    EXPECT_EQ(positions.back().first, 67);
    for (const auto& [column, line] : positions) {
        EXPECT_GE(line, 143);
        EXPECT_LE(line, 174);
    }
    for (const auto& [column, line] : positions)
        if (line == 174) {
            EXPECT_EQ(column, 267) << "first at the lowest line";
            break;
        }

    // Arrival puts the walker at column 319 with stopX 0, step 1 and delay 900.
    const scenes::opening::WalkerState& w = rig.scene->walker;
    EXPECT_EQ(w.x, 319);
    EXPECT_EQ(w.stopX, 0);
    EXPECT_EQ(w.step, 1);
    EXPECT_EQ(w.delay, 900);
    EXPECT_EQ(w.done, 0);
    ASSERT_EQ(rig.events.size(), 1u);
    EXPECT_EQ(rig.events[0].name, "probe_arrived");

    // Done: it neither draws nor arms again.
    rig.scene->walker.delay = 5;
    for (int i = 0; i < 10; ++i)
        rig.scene->flyerFrame();
    EXPECT_EQ(rig.scene->walker.delay, 5);
    EXPECT_EQ(GroundRegion().differences(rig.screen()), "");
}

} // namespace
