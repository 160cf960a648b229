#include <gtest/gtest.h>

#include "assets/packed.h"
#include "ground_region.h"
#include "opening_rig.h"
#include "scenes/opening/walker_frame.h"

using testing_support::GroundRegion;
using testing_support::OpeningRig;

namespace {

// The image of the n-th frame of a walk: image 0 for 7 frames, then 1, 2, 1, 0 ...
// for 8 frames each.
uint32_t imageOfWalkFrame(uint32_t n) {
    if (n <= 7) return 0;
    const uint32_t cycle[4] = {1, 2, 1, 0};
    return cycle[((n - 8) / 8) % 4];
}

GroundRegion machineAt(uint32_t x, uint32_t image) {
    GroundRegion region;
    region.overlay(assets::WalkerImages + image * 480, 24, 24, 20, x, 176, 24, true);
    return region;
}

// Paints over a rectangle, as a shot or an explosion drawn there would.
void scribble(OpeningRig& rig, uint32_t column, uint32_t line, uint32_t width, uint32_t height) {
    for (uint32_t l = line; l < line + height; ++l)
        for (uint32_t c = column; c < column + width && c < 320; ++c)
            rig.screen()[l * 320 + c] = 7;
}

struct WalkEnd {
    int64_t walk;
    int64_t x;
    uint64_t frame;
};

// Runs the walker until it stops; checks the screen after every frame.
WalkEnd walkAndCheck(OpeningRig& rig, uint32_t delay, uint16_t stopX, uint64_t firstFrame) {
    const GroundRegion empty;
    for (uint32_t i = 0; i < delay; ++i)
        rig.scene->walkerFrame();
    EXPECT_EQ(empty.differences(rig.screen()), "") << "nothing drawn while waiting";

    const size_t eventsBefore = rig.events.size();
    uint32_t n = 0;
    while (rig.scene->walker.done == 0 && n < 400) {
        const uint32_t x = 319 - n;
        ++n;
        // Whatever another element left in the machine's last rectangle goes with it.
        if (n > 1) scribble(rig, x + 1, 176, 24, 20);
        rig.scene->walkerFrame();
        EXPECT_EQ(machineAt(x, imageOfWalkFrame(n)).differences(rig.screen()), "")
            << "walk frame " << n << ", x = " << x;
        if (::testing::Test::HasFailure()) return {};
    }
    EXPECT_EQ(rig.scene->walker.x, stopX);
    EXPECT_EQ(n, 320u - stopX) << "one pixel a frame from 319";

    // Stopped: it stays as it is.
    const uint16_t step = rig.scene->walker.step;
    for (int i = 0; i < 30; ++i)
        rig.scene->walkerFrame();
    EXPECT_EQ(machineAt(stopX, imageOfWalkFrame(n)).differences(rig.screen()), "");
    EXPECT_EQ(rig.scene->walker.x, stopX);
    EXPECT_EQ(rig.scene->walker.step, step);

    // walk_start and walk_stop, nothing else.
    EXPECT_EQ(rig.events.size(), eventsBefore + 2);
    if (rig.events.size() != eventsBefore + 2) return {};
    const auto& start = rig.events[eventsBefore];
    const auto& stop = rig.events[eventsBefore + 1];
    EXPECT_EQ(start.name, "walk_start");
    EXPECT_EQ(start.numbers.at("x"), 319);
    EXPECT_EQ(stop.name, "walk_stop");
    EXPECT_EQ(stop.numbers.at("walk"), start.numbers.at("walk"));
    return {stop.numbers.at("walk"), stop.numbers.at("x"), firstFrame + delay + n - 1};
}

TEST(Walker, FirstWalkEntersColumnByColumnLeavesNoTrailAndStopsAt160) {
    OpeningRig rig;
    testing_support::drawBackdrop(rig.screen());
    const WalkEnd end = walkAndCheck(rig, 1040, 160, 1);
    EXPECT_EQ(end.walk, 1);
    EXPECT_EQ(end.x, 160);
    EXPECT_EQ(end.frame, 1200u);
}

TEST(Walker, SecondWalkArmedAsTheProbeDoesCrossesToColumn0) {
    OpeningRig rig;
    testing_support::drawBackdrop(rig.screen());
    walkAndCheck(rig, 1040, 160, 1);
    testing_support::drawBackdrop(rig.screen()); // the explosion's work
    scenes::opening::WalkerState& w = rig.scene->walker;
    w.x = 319;
    w.stopX = 0;
    w.step = 1;
    w.delay = 900;
    w.done = 0;
    const WalkEnd end = walkAndCheck(rig, 900, 0, 1698);
    EXPECT_EQ(end.walk, 2);
    EXPECT_EQ(end.x, 0);
    EXPECT_EQ(end.frame, 2917u);
}

} // namespace
