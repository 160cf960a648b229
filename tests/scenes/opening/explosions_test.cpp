/*
 * Tests the opening scene's explosion chain: the fixed table in a default ExplosionsState, and
 * what explosionsFrame draws, clears, traces and sounds. A GroundRegion holds the expected picture
 * of the ground area; it is built up by overlaying images and compared with the rig's screen, and
 * differences returns an empty string on a match. Each test reaches frame n by making n calls to
 * explosionsFrame on a new rig.
 */
#include <algorithm>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

#include "assets/packed.h"
#include "ground_region.h"
#include "opening_rig.h"
#include "scenes/opening/drawing.h"
#include "scenes/opening/explosions_frame.h"

using testing_support::GroundRegion;
using testing_support::OpeningRig;

namespace {

// Its entries are the table that the tests expect the scene's chain to follow.
const scenes::opening::ExplosionsState kStart;

// Explosion images lie 29 bytes apart in a sheet of pitch 232, each 28 wide and 27 high, and are
// drawn with colour offset 24.
void overlayExplosion(GroundRegion& region, const scenes::opening::ExplosionEntry& e,
                      uint32_t image) {
    region.overlay(assets::ExplosionSheet + 29 * image, 232, 28, 27, e.position.column,
                   e.position.line, 24, false);
}

TEST(ExplosionTable, TheChainRepeatsSixPlacesFourTimes32FramesApartInsideTheGunnerArea) {
    // The j-th place of round r sits at index 3 + 6r + j. For example, round 1 with j 0 is index
    // 9, which must copy index 1's place with a delay 32 larger.
    const int firstRound[6] = {1, 3, 5, 6, 7, 8}; // entries 2, 4, 6, 7, 8, 9
    for (int round = 1; round <= 4; ++round)
        for (int j = 0; j < 6; ++j) {
            const scenes::opening::ExplosionEntry& e = kStart.entries[3 + 6 * round + j];
            const scenes::opening::ExplosionEntry& model = kStart.entries[firstRound[j]];
            EXPECT_EQ(e.delay, model.delay + 32 * round) << "entry " << 4 + 6 * round + j;
            EXPECT_EQ(e.position.column, model.position.column);
            EXPECT_EQ(e.position.line, model.position.line);
        }
    for (int k = 1; k < 33; ++k) {
        const scenes::opening::ScreenPosition p = kStart.entries[k].position;
        EXPECT_TRUE(p.column >= 50 && p.column + 28 <= 86 && p.line >= 144 && p.line + 27 <= 204)
            << "entry " << k + 1;
    }
    // A delay of 0xFFFF at index 33 ends the table.
    EXPECT_EQ(kStart.entries[33].delay, 0xFFFF);
}

TEST(Explosions, TheFirstCoversTheStoppedMachineAndLeavesTheGroundAsItWas) {
    OpeningRig rig;
    testing_support::drawBackdrop(rig.screen());
    scenes::opening::drawSpriteMirrored(rig.screen(), assets::WalkerImages, 24, 160, 176, 24, 20,
                                        24);
    GroundRegion withMachine;
    withMachine.overlay(assets::WalkerImages, 24, 24, 20, 160, 176, 24, true);
    // Through frame 1200 the machine's picture is untouched; the first entry starts in frame 1201.
    for (int frame = 1; frame <= 1200; ++frame)
        rig.scene->explosionsFrame();
    ASSERT_EQ(withMachine.differences(rig.screen()), "");
    for (uint32_t step = 0; step < 32; ++step) {
        rig.scene->explosionsFrame();
        GroundRegion expected;
        // Each image shows for 4 frames: steps 0..3 give image 0 and steps 28..31 give image 7, so
        // 32 frames cover 8 images.
        overlayExplosion(expected, kStart.entries[0], step / 4);
        EXPECT_EQ(expected.differences(rig.screen()), "") << "frame " << 1201 + step;
    }
    rig.scene->explosionsFrame();
    // In frame 1233 a bare GroundRegion matches: the explosion leaves neither itself nor the
    // machine behind.
    EXPECT_EQ(GroundRegion().differences(rig.screen()), "") << "frame 1233";
    ASSERT_EQ(rig.events.size(), 1u);
    EXPECT_EQ(rig.events[0].name, "explosion");
    EXPECT_EQ(rig.events[0].numbers.at("entry"), 1);
}

// The gunner area once cleared: black to line 187, the strip below, and the
// images of the running chain entries, later entries over earlier ones.
GroundRegion clearedGunnerArea(uint64_t frame) {
    GroundRegion region;
    for (uint32_t line = 144; line < 188; ++line)
        for (uint32_t column = 50; column < 86; ++column)
            region.set(column, line, 0);
    for (int k = 1; k < 33; ++k) {
        const scenes::opening::ExplosionEntry& e = kStart.entries[k];
        // An entry runs from frame delay + 1, image 0, to delay + 32, image (31) / 4 = 7. Higher
        // indexes are overlaid later, so they end up on top.
        if (frame > e.delay && frame <= e.delay + 32u)
            overlayExplosion(region, e, static_cast<uint32_t>(frame - e.delay - 1) / 4);
    }
    return region;
}

TEST(Explosions, TheGunnerAreaIsClearedEveryFrameFromFrame1701) {
    OpeningRig rig;
    testing_support::drawBackdrop(rig.screen());
    scenes::opening::drawSprite(rig.screen(), assets::GunnerSprite, 36, 50, 144, 36, 52, 40);
    GroundRegion withGunner;
    withGunner.overlay(assets::GunnerSprite, 36, 36, 52, 50, 144, 40, false);
    for (int frame = 1; frame <= 1700; ++frame)
        rig.scene->explosionsFrame();
    ASSERT_EQ(withGunner.differences(rig.screen()), "") << "the gunner stands through frame 1700";

    for (uint64_t frame = 1701; frame <= 1950; ++frame) {
        // Whatever else was drawn there is gone in the next frame.
        if (frame > 1701)
            for (uint32_t line = 144; line < 204; line += 3)
                for (uint32_t column = 50; column < 86; column += 2)
                    rig.screen()[line * 320 + column] = 7;
        rig.scene->explosionsFrame();
        ASSERT_EQ(clearedGunnerArea(frame).differences(rig.screen()), "") << "frame " << frame;
    }
}

TEST(Explosions, EachStartsInFrameDelayPlus1AndSoundsInItsSecondFrameWithACard) {
    OpeningRig withCard(0x220);
    // Without a detected card the sound path would not run, and the sound checks would pass on
    // nothing.
    ASSERT_TRUE(withCard.music->driver().cardPresent());
    OpeningRig without;
    std::vector<std::pair<uint64_t, int64_t>> starts;
    std::vector<uint64_t> sounds;
    for (uint64_t frame = 1; frame <= 1900; ++frame) {
        const size_t before = withCard.events.size();
        withCard.scene->explosionsFrame();
        without.scene->explosionsFrame();
        for (size_t i = before; i < withCard.events.size(); ++i) {
            const auto& e = withCard.events[i];
            if (e.name == "explosion") starts.emplace_back(frame, e.numbers.at("entry"));
            if (e.name == "sound_effect") {
                sounds.push_back(frame);
                EXPECT_EQ(e.numbers.at("instrument"), 1);
                EXPECT_EQ(e.numbers.at("note"), 40);
            }
        }
        // The card adds only sound: both rigs must show the same picture in every frame.
        ASSERT_TRUE(std::equal(withCard.screen(), withCard.screen() + 320 * 204, without.screen()))
            << "the same picture in frame " << frame;
    }
    std::vector<std::pair<uint64_t, int64_t>> expectedStarts;
    std::vector<uint64_t> expectedSounds;
    for (int k = 0; k < 33; ++k) {
        // Entry k, counted from 0, starts in frame delay + 1 traced as entry k + 1 and sounds one
        // frame later. Sorting puts the expected frames in time order, the same order in which the
        // loop records them.
        expectedStarts.emplace_back(kStart.entries[k].delay + 1u, k + 1);
        expectedSounds.push_back(kStart.entries[k].delay + 2u);
    }
    std::sort(expectedStarts.begin(), expectedStarts.end());
    std::sort(expectedSounds.begin(), expectedSounds.end());
    EXPECT_EQ(starts, expectedStarts);
    EXPECT_EQ(sounds, expectedSounds);
    EXPECT_EQ(starts.front(), std::make_pair(uint64_t{1201}, int64_t{1}));
    EXPECT_EQ(starts[1], std::make_pair(uint64_t{1701}, int64_t{2}));
    // The last of the 33 starts comes in frame 1859.
    EXPECT_EQ(starts.back(), std::make_pair(uint64_t{1859}, int64_t{33}));
}

} // namespace
