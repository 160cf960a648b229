/*
 * Tests the opening scene's shots: shotDrop's rounding, then shotsFrame run frame by frame over
 * the ground backdrop. The 21 shot entries form seven volleys of three, each three sharing a first
 * frame. A volley's images must never outlive their entry, each entry's course must end on its
 * recorded frame count and position, and a card may only add sound events. An entry counts as
 * moving in a frame when its travel changed since the snapshot taken before the call.
 */
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <vector>

#include "assets/packed.h"
#include "ground_region.h"
#include "opening_rig.h"
#include "scenes/opening/shots_frame.h"

using testing_support::GroundRegion;
using testing_support::OpeningRig;

namespace {

// One case: travel times slope over 256, with the drop that shotDrop must return.
struct DropCase {
    uint16_t travel;
    int16_t slope;
    int16_t drop;
};

TEST(ShotDrop, RoundsTowardMinusInfinity) {
    // Rounding down shows in the halves: 216 * -48 = -10368, -40.5 after dividing by 256, gives
    // -41; 76 * 40 = 3040, 11.875, gives 11.
    const DropCase cases[] = {
        {0, -40, 0},     {4, -40, -1},  {4, 40, 0},    {8, -32, -1}, {12, -20, -1}, {216, -48, -41},
        {216, -20, -17}, {128, 48, 24}, {128, 20, 10}, {76, 40, 11}, {216, 0, 0},
    };
    for (const DropCase& c : cases)
        EXPECT_EQ(scenes::opening::shotDrop(c.travel, c.slope), c.drop)
            << c.travel << " x " << c.slope << " / 256";
}

TEST(Shots, SevenVolleysFlyTheirCoursesAndLeaveNothingBehind) {
    OpeningRig rig;
    // With the backdrop on screen, every pixel not under a live shot must match a fresh
    // GroundRegion.
    testing_support::drawBackdrop(rig.screen());
    const GroundRegion empty;
    uint64_t frame = 0;
    std::map<std::string, std::vector<uint64_t>> events;
    // Every pixel off the backdrop lies under a shot drawn in this frame.
    auto check = [&] {
        // Indexed by screen line directly, hence 204 rows though only 124..203 are checked.
        std::vector<std::vector<bool>> covered(204, std::vector<bool>(320, false));
        for (size_t k = 0; k < 21; ++k) {
            const scenes::opening::ShotEntry& e = rig.scene->shots.entries[k];
            // Entries never placed, or whose travel has reached travelEnd, mark nothing, so any
            // image a finished shot leaves behind is reported as a trail.
            if (e.lastPosition.none() || e.travel >= e.travelEnd) continue;
            for (uint32_t l = e.lastPosition.line; l < e.lastPosition.line + 5u; ++l)
                for (uint32_t c = e.lastPosition.column; c < e.lastPosition.column + 12u; ++c)
                    covered[l][c] = true;
        }
        for (uint32_t l = 124; l < 204; ++l)
            for (uint32_t c = 0; c < 320; ++c)
                if (!covered[l][c] && rig.pixel(c, l) != empty.at(c, l))
                    return testing::AssertionFailure()
                           << "trail at (" << c << ", " << l << ") in frame " << frame;
        return testing::AssertionSuccess();
    };
    scenes::opening::ShotEntry before[21];
    scenes::opening::ScreenPosition last[21];
    uint64_t firstFrame[21] = {};
    uint32_t images[21] = {};
    while (frame < 1760) {
        ++frame;
        // The snapshot lets the loop below see which entries moved in this frame.
        std::copy(rig.scene->shots.entries, rig.scene->shots.entries + 21, before);
        const size_t eventsBefore = rig.events.size();
        rig.scene->shotsFrame();
        for (size_t i = eventsBefore; i < rig.events.size(); ++i)
            events[rig.events[i].name].push_back(frame);
        for (size_t k = 0; k < 21; ++k) {
            const scenes::opening::ShotEntry& e = rig.scene->shots.entries[k];
            // An unchanged travel means no new image for this entry in this frame.
            if (e.travel == before[k].travel) continue;
            if (firstFrame[k] == 0) firstFrame[k] = frame;
            last[k] = e.lastPosition;
            ++images[k];
        }
        ASSERT_TRUE(check());
        // Frame 1740 must still show a shot, which together with the later check pins the last
        // image's removal to frame 1741.
        if (frame == 1740) EXPECT_NE(empty.differences(rig.screen()), "") << "still one shot";
    }
    EXPECT_EQ(empty.differences(rig.screen()), "") << "the last shot ends in frame 1741";
    EXPECT_EQ(events["volley"], (std::vector<uint64_t>{1081, 1181, 1585, 1617, 1641, 1679, 1687}));
    // Without a card the only event the shots produce is volley.
    EXPECT_EQ(events.size(), 1u) << "no sound without a card";

    // (first frame, images drawn, last column, last line) of each entry.
    struct Course {
        uint64_t firstFrame;
        uint32_t images;
        uint16_t column, line;
    };
    const Course courses[21] = {
        {1181, 55, 306, 133}, {1181, 55, 306, 167}, {1181, 20, 166, 178}, {1081, 55, 306, 126},
        {1081, 55, 306, 167}, {1081, 33, 218, 191}, {1585, 55, 306, 133}, {1585, 55, 306, 167},
        {1585, 33, 218, 187}, {1617, 55, 306, 133}, {1617, 55, 306, 167}, {1617, 33, 218, 187},
        {1641, 55, 306, 150}, {1641, 55, 306, 167}, {1641, 33, 218, 177}, {1679, 55, 306, 133},
        {1679, 55, 306, 167}, {1679, 33, 218, 187}, {1687, 55, 306, 140}, {1687, 55, 306, 167},
        {1687, 33, 218, 183},
    };
    for (size_t k = 0; k < 21; ++k) {
        EXPECT_EQ(firstFrame[k], courses[k].firstFrame) << "entry " << k + 1;
        EXPECT_EQ(images[k], courses[k].images) << "entry " << k + 1;
        EXPECT_EQ(last[k].column, courses[k].column) << "entry " << k + 1;
        EXPECT_EQ(last[k].line, courses[k].line) << "entry " << k + 1;
    }
}

TEST(Shots, AClimbingShotRisesAtOnceWhileAFallingOneHolds) {
    OpeningRig rig;
    testing_support::drawBackdrop(rig.screen());
    for (int frame = 1; frame <= 1585; ++frame)
        rig.scene->shotsFrame();
    const scenes::opening::ShotEntry* volley = &rig.scene->shots.entries[6];
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(volley[k].lastPosition.column, 90);
        EXPECT_EQ(volley[k].lastPosition.line, 167);
    }
    // One more frame moves all three 4 columns right, while each line changes by its own shotDrop.
    rig.scene->shotsFrame();
    EXPECT_EQ(volley[0].lastPosition.line, 166) << "-160 / 256 is -1";
    EXPECT_EQ(volley[1].lastPosition.line, 167);
    EXPECT_EQ(volley[2].lastPosition.line, 167) << "160 / 256 is 0";
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(volley[k].lastPosition.column, 94);
}

TEST(Shots, WithACardEachVolleyStartsTheShotSoundTwiceInItsFrameOnly) {
    // Base 0x220 gives this rig a card; the second rig has none, and both run the same frames in
    // lockstep.
    OpeningRig withCard(0x220);
    ASSERT_TRUE(withCard.music->driver().cardPresent());
    OpeningRig without;
    testing_support::drawBackdrop(withCard.screen());
    testing_support::drawBackdrop(without.screen());
    std::vector<uint64_t> soundFrames;
    for (uint64_t frame = 1; frame <= 1745; ++frame) {
        const size_t before = withCard.events.size();
        withCard.scene->shotsFrame();
        without.scene->shotsFrame();
        for (size_t i = before; i < withCard.events.size(); ++i)
            if (withCard.events[i].name == "sound_effect") {
                soundFrames.push_back(frame);
                EXPECT_EQ(withCard.events[i].numbers.at("instrument"), 24);
            }
        // The card must change only the sound, never a pixel of the first 204 lines.
        ASSERT_TRUE(std::equal(withCard.screen(), withCard.screen() + 320 * 204, without.screen()))
            << "the same picture in frame " << frame;
    }
    // Each volley frame starts the sound twice, and no other frame starts it.
    EXPECT_EQ(soundFrames, (std::vector<uint64_t>{1081, 1081, 1181, 1181, 1585, 1585, 1617, 1617,
                                                  1641, 1641, 1679, 1679, 1687, 1687}));
}

} // namespace
