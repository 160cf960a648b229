/*
 * Tests the title sparkles: nextRandom's first values from its fixed start, then sparklesFrame run
 * over the title drawn at the top of the screen. Eight slots each show a 13 by 13 image from the
 * sparkle sheet at one of 22 places, step through the images and move to new places picked by the
 * generator. The tests follow the moves, compare slot 0's images pixel by pixel, and check after
 * each frame that restores leave no trail and that placeTaken counts match the places the slots
 * hold.
 */
#include <gtest/gtest.h>
#include <tuple>
#include <vector>

#include "assets/packed.h"
#include "opening_rig.h"
#include "scenes/opening/drawing.h"

using testing_support::OpeningRig;

namespace {

TEST(NextRandom, FirstResultsFromTheFixedStart) {
    scenes::opening::RandomState state;
    // A default RandomState is the fixed start, so these five values must come out in this order.
    const std::vector<uint16_t> expected = {0xF800, 0x652F, 0xC66E, 0x0FB5, 0xC8F4};
    std::vector<uint16_t> got;
    for (size_t i = 0; i < expected.size(); ++i)
        got.push_back(scenes::opening::nextRandom(state));
    EXPECT_EQ(got, expected);
}

// The title as the set-up leaves it at the top of the screen.
void drawTitle(OpeningRig& rig) {
    scenes::opening::drawOpaque(rig.screen(), assets::TitlePicture, 320, 0, 0, 320, 100, 0);
}

bool insidePlace(uint16_t place, uint32_t column, uint32_t line) {
    const scenes::opening::SparklePlace& p = scenes::opening::SparklePlaces[place];
    // A place covers 13 columns and 13 lines from its corner.
    return column >= p.column && column < p.column + 13u && line >= p.line && line < p.line + 13u;
}

TEST(Sparkles, FirstMovesGoToTheGeneratorsPlaces) {
    OpeningRig rig;
    drawTitle(rig);
    // (frame, slot, new place)
    std::vector<std::tuple<int, int, int>> moves;
    // A move is recorded whenever a slot's place differs from the one it held before the frame.
    for (int frame = 1; frame <= 136; ++frame) {
        scenes::opening::SparkleSlot before[8];
        std::copy(std::begin(rig.scene->sparkles.slots), std::end(rig.scene->sparkles.slots),
                  before);
        rig.scene->sparklesFrame();
        for (int k = 0; k < 8; ++k)
            if (rig.scene->sparkles.slots[k].place != before[k].place)
                moves.emplace_back(frame, k, rig.scene->sparkles.slots[k].place);
    }
    const std::vector<std::tuple<int, int, int>> expected = {
        {57, 0, 18}, {77, 1, 9}, {97, 2, 0}, {117, 3, 17}, {134, 0, 8}};
    // Slot 0 first moves in frame 57, after its 8 images of 7 frames each; slots 1..3 follow 20
    // frames apart.
    EXPECT_EQ(moves, expected);
}

TEST(Sparkles, ImagesFollowTheStepsAndTheLastOneHasItsTwoGlints) {
    OpeningRig rig;
    drawTitle(rig);
    const scenes::opening::SparklePlace place0 = scenes::opening::SparklePlaces[0];
    for (int frame = 1; frame <= 56; ++frame) {
        rig.scene->sparklesFrame();
        // Slot 0 shows image (frame - 1) / 7 over the plain title.
        const uint32_t image = static_cast<uint32_t>(frame - 1) / 7;
        int glints = 0;
        for (uint32_t y = 0; y < 13; ++y)
            for (uint32_t x = 0; x < 13; ++x) {
                // The sheet is 112 bytes wide, 14 per image with its 13 used columns starting at
                // offset 1; image 2, x 0 reads sheet column 29.
                const uint8_t sheet = assets::SparkleSheet[y * 112 + image * 14 + 1 + x];
                const uint32_t c = place0.column + x, l = place0.line + y;
                // A nonzero sheet value is drawn with 8 added; 0 lets the title through.
                const uint8_t want = sheet != 0 ? static_cast<uint8_t>(sheet + 8)
                                                : assets::TitlePicture[l * 320 + c];
                ASSERT_EQ(rig.pixel(c, l), want) << "frame " << frame << " at " << x << "," << y;
                if (rig.pixel(c, l) == 62) ++glints;
            }
        // Only the last image, shown in frames 50..56, must have exactly two pixels of colour 62.
        if (frame > 49) EXPECT_EQ(glints, 2) << "frame " << frame;
    }
}

// Every restore takes the whole previous image away: outside the places held by
// showing sparkles the title is untouched, frame after frame, moves included.
TEST(Sparkles, LeaveNoTrail) {
    OpeningRig rig;
    drawTitle(rig);
    for (int frame = 1; frame <= 400; ++frame) {
        rig.scene->sparklesFrame();
        std::vector<uint16_t> showing;
        for (const scenes::opening::SparkleSlot& s : rig.scene->sparkles.slots)
            if (s.delay == 0 && s.step > 0) showing.push_back(s.place);
        for (uint32_t line = 0; line < 100; ++line)
            for (uint32_t column = 0; column < 320; ++column) {
                bool covered = false;
                for (uint16_t p : showing)
                    covered = covered || insidePlace(p, column, line);
                if (!covered)
                    ASSERT_EQ(rig.pixel(column, line), assets::TitlePicture[line * 320 + column])
                        << "frame " << frame << " at " << column << "," << line;
            }
        // Every slot holds its own place, and exactly those places are marked taken.
        std::vector<uint8_t> taken(22, 0);
        // Counting each slot's place must give placeTaken exactly, entry by entry over all 22
        // places.
        for (const scenes::opening::SparkleSlot& s : rig.scene->sparkles.slots)
            ++taken[s.place];
        for (int p = 0; p < 22; ++p)
            ASSERT_EQ(taken[p], rig.scene->sparkles.placeTaken[p]) << "frame " << frame;
    }
}

} // namespace
