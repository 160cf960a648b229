/*
 * Tests the pure layout functions behind the window: pictureRect and defaultScale place and size
 * the picture at whole-number scales, seekBarLayout gives the seek bar's strip and track for a
 * window size, xOfFrame and frameAtX convert between frames and track pixels, seekBarShapes builds
 * the bar's rectangles in drawing order, and SeekBarShowing decides when the bar is visible. The
 * picture is 320 x 204 in every case.
 */
#include <array>
#include <gtest/gtest.h>

#include "window/seek_bar.h"
#include "window/window_geometry.h"

namespace {

using host::PixelRect;

TEST(WindowGeometry, ThePictureTakesTheLargestWholeScaleThatFitsCentred) {
    struct Case {
        int w, h;
        PixelRect expected;
    };
    // Worked cases: at 1000 x 700 the largest fitting scale is 3 (960 x 612), centred by
    // (1000−960)/2 = 20 and (700−612)/2 = 44. At 959 wide, scale 3 needs 960, so scale 2 (640 x
    // 408) is used with x = 159. At 100 x 100 scale 1 still applies and the offsets go negative.
    const Case cases[] = {
        {960, 612, {0, 0, 960, 612}},
        {1000, 700, {20, 44, 960, 612}}, // black bars of 20 and 44
        {1280, 1024, {0, 104, 1280, 816}},
        {959, 2000, {159, 796, 640, 408}},
        {100, 100, {-110, -52, 320, 204}}, // too small even at 1: cut, still centred
    };
    for (const Case& c : cases) {
        const PixelRect r = host::pictureRect(c.w, c.h, 320, 204);
        EXPECT_EQ((std::array{r.x, r.y, r.w, r.h}),
                  (std::array{c.expected.x, c.expected.y, c.expected.w, c.expected.h}))
            << c.w << "x" << c.h;
    }
}

// The scale is the largest whose picture fits in three quarters of the screen each way: 1280 x
// 1024 leaves 960 x 768, so 3 (960 x 612) fits and 4 (1280 wide) does not.
TEST(WindowGeometry, TheDefaultScaleFitsThreeQuartersOfTheScreen) {
    EXPECT_EQ(host::defaultScale(1280, 1024, 320, 204), 3u);
    EXPECT_EQ(host::defaultScale(1920, 1080, 320, 204), 3u); // 4 would be 816 rows of 810
    // Three quarters of 2560 x 1440 is 1920 x 1080: scale 5 gives 1600 x 1020, and 6 would need
    // 1224 rows.
    EXPECT_EQ(host::defaultScale(2560, 1440, 320, 204), 5u);
    EXPECT_EQ(host::defaultScale(3840, 2160, 320, 204), 7u);
    EXPECT_EQ(host::defaultScale(640, 480, 320, 204), 1u);
    EXPECT_EQ(host::defaultScale(200, 100, 320, 204), 1u) << "never below 1";
}

TEST(SeekBar, LiesAlongTheBottomOfTheWindowAndGrowsWithIt) {
    const host::SeekBarLayout small = host::seekBarLayout(960, 612);
    EXPECT_EQ(small.strip.y + small.strip.h, 612);
    EXPECT_EQ(small.strip.w, 960);
    EXPECT_GE(small.strip.h, 20);
    EXPECT_TRUE(small.strip.contains(small.track.x, small.track.y));
    const host::SeekBarLayout large = host::seekBarLayout(2560, 1600);
    EXPECT_EQ(large.strip.y + large.strip.h, 1600);
    EXPECT_GT(large.strip.h, small.strip.h);
}

// The first and last frames sit on the track's end pixels, and x values outside the track clamp to
// those frames. Sampling every 37th pixel shows that frameAtX followed by xOfFrame returns the
// same pixel. The middle pixel lands within one pixel's worth of frames (last / track.w) of half
// the show.
TEST(SeekBar, FramesAndPlacesAlongTheTrackLeadBackToEachOther) {
    const PixelRect track = host::seekBarLayout(960, 612).track;
    const uint64_t last = 15741;
    EXPECT_EQ(host::xOfFrame(track, 1, last), track.x);
    EXPECT_EQ(host::xOfFrame(track, last, last), track.x + track.w - 1);
    EXPECT_EQ(host::frameAtX(track, track.x, last), 1u);
    EXPECT_EQ(host::frameAtX(track, track.x + track.w - 1, last), last);
    EXPECT_EQ(host::frameAtX(track, track.x - 50, last), 1u) << "left of the track";
    EXPECT_EQ(host::frameAtX(track, track.x + track.w + 50, last), last) << "right of it";
    for (int x = track.x; x < track.x + track.w; x += 37)
        EXPECT_EQ(host::xOfFrame(track, host::frameAtX(track, x, last), last), x) << x;
    const uint64_t middle = host::frameAtX(track, track.x + (track.w - 1) / 2, last);
    EXPECT_NEAR(static_cast<double>(middle), last / 2.0, last / double(track.w));
}

// The shapes come in drawing order: strip first, the played part at index 2 ending at the
// position, the scene change at 3, one shape per picture at 4..6, and the position last. Picture
// marks align by their left edge, while the scene change and the position align by their centre. A
// scene change of 0 drops its shape, so the count falls by one.
TEST(SeekBar, MarksTheSceneChangeThePicturesAndThePosition) {
    const host::SeekBarLayout layout = host::seekBarLayout(960, 612);
    runner::ShowMarks marks;
    marks.lastFrame = 15741;
    marks.sceneChange = 3800;
    marks.pictures = {4000, 6000, 8000};
    const auto shapes = host::seekBarShapes(layout, marks, 7000);
    ASSERT_EQ(shapes.size(), 3u + 1 + 3 + 1);
    EXPECT_EQ(shapes.front().rect.y, layout.strip.y) << "the strip first, behind the rest";
    const auto centre = [](const host::BarShape& s) { return s.rect.x + s.rect.w / 2; };
    EXPECT_EQ(centre(shapes[3]), host::xOfFrame(layout.track, 3800, marks.lastFrame));
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(shapes[4 + i].rect.x, host::xOfFrame(layout.track, marks.pictures[i], 15741));
    EXPECT_EQ(centre(shapes.back()), host::xOfFrame(layout.track, 7000, marks.lastFrame))
        << "the position last, on top";
    EXPECT_EQ(shapes[2].rect.x + shapes[2].rect.w - 1, centre(shapes.back()))
        << "the part played ends at the position";
    for (const host::BarShape& s : shapes) {
        EXPECT_GE(s.rect.y, layout.strip.y);
        EXPECT_LE(s.rect.y + s.rect.h, layout.strip.y + layout.strip.h);
    }
    marks.sceneChange = 0; // an Esc ended the show in the opening
    EXPECT_EQ(host::seekBarShapes(layout, marks, 7000).size(), 3u + 3 + 1);
}

// Either of the two flags keeps the bar shown. Without them, a pointer move at 5000 keeps it shown
// through 6999 and hides it from 7000, a 2000-unit window that is closed at the start and open at
// the end.
TEST(SeekBar, ShowsWhileThePointerMovesAndTwoSecondsAfterAndWhilePaused) {
    host::SeekBarShowing showing;
    EXPECT_FALSE(showing.visible(100, false, false));
    EXPECT_TRUE(showing.visible(100, true, false));
    EXPECT_TRUE(showing.visible(100, false, true));
    showing.pointerMoved(5000);
    EXPECT_TRUE(showing.visible(5000, false, false));
    EXPECT_TRUE(showing.visible(6999, false, false));
    EXPECT_FALSE(showing.visible(7000, false, false));
    EXPECT_TRUE(showing.visible(9000, true, false));
}

} // namespace
