/*
 * Tests for host::Playback, which gathers the viewer's requests (pause toggle, single steps, jumps
 * in seconds, absolute seeks) and hands them out one poll at a time through next(). next() answers
 * Run, Hold or Seek, and for Seek it writes the target frame into its out argument. A playback
 * built with true honours every request. One built with false ignores steps, jumps and seeks and
 * only toggles the pause. Requests made between two polls are settled by the next poll, and a seek
 * leaves the paused or running state unchanged.
 */
#include <gtest/gtest.h>

#include "window/playback.h"

namespace {

using host::Playback;
using Next = Playback::Next;

constexpr host::FrameRate kShowRate{125875, 2108}; // about 59.71 frames a second
constexpr uint64_t kLast = 15741;

// Wraps p.next so each expectation reads as one poll that may update the target frame.
Next next(Playback& p, uint64_t& to) {
    return p.next(to);
}

TEST(Playback, PausedItHoldsUntilResumedAndStepsOneFrameAtATime) {
    Playback p(true);
    uint64_t to = 0;
    EXPECT_EQ(next(p, to), Next::Run);
    p.togglePause();
    EXPECT_EQ(next(p, to), Next::Hold);
    EXPECT_EQ(next(p, to), Next::Hold);
    p.stepForward();
    EXPECT_EQ(next(p, to), Next::Run) << "one frame";
    EXPECT_EQ(next(p, to), Next::Hold) << "and only one";
    // The argument is the frame now shown; stepping back from 500 while paused asks for a seek to
    // 499.
    p.stepBack(500);
    EXPECT_EQ(next(p, to), Next::Seek);
    EXPECT_EQ(to, 499u);
    EXPECT_EQ(next(p, to), Next::Hold) << "still paused on the frame it stepped back to";
    p.togglePause();
    EXPECT_EQ(next(p, to), Next::Run);
}

// Steps made while running are dropped; once paused, stepping back from frame 1 has nowhere to go
// and yields Hold rather than a seek to frame 0.
TEST(Playback, StepsAreForAPausedShow) {
    Playback p(true);
    uint64_t to = 0;
    p.stepForward();
    p.stepBack(500);
    EXPECT_EQ(next(p, to), Next::Run);
    EXPECT_EQ(next(p, to), Next::Run);
    p.togglePause();
    p.stepBack(1);
    EXPECT_EQ(next(p, to), Next::Hold) << "nothing before frame 1";
}

TEST(Playback, JumpsAreWholeSecondsOfFramesKeptWithinTheShow) {
    struct Case {
        int seconds;
        uint64_t shown;
        uint64_t expected;
    };
    // 10 s = 597.1 frames, 60 s = 3,582.7.
    const Case cases[] = {
        {10, 1000, 1597}, {-10, 1000, 403},   {60, 1000, 4583},   {-60, 4000, 417},
        {-10, 300, 1},    {60, 15000, kLast}, {10, kLast, kLast},
    };
    // The frame offset is rounded to the nearest whole frame, then clamped to 1..kLast: 60 s is
    // 3,582.7 frames, so 1000 goes to 4583 and 4000 goes back to 417, while 300 − 597 falls below
    // 1 and becomes frame 1.
    for (const Case& c : cases) {
        Playback p(true);
        p.jump(c.seconds, kShowRate, c.shown, kLast);
        uint64_t to = 0;
        ASSERT_EQ(p.next(to), Next::Seek) << c.seconds << " s from " << c.shown;
        EXPECT_EQ(to, c.expected) << c.seconds << " s from " << c.shown;
    }
}

// Three jumps before one poll sum to −40 s, about 2,388 frames back from 1000, which clamps to
// frame 1.
TEST(Playback, JumpsInOnePollAddUp) {
    Playback p(true);
    p.jump(10, kShowRate, 1000, kLast);
    p.jump(10, kShowRate, 1000, kLast);
    p.jump(-60, kShowRate, 1000, kLast);
    uint64_t to = 0;
    ASSERT_EQ(p.next(to), Next::Seek);
    EXPECT_EQ(to, 1u);
}

TEST(Playback, WhileFilesAreWrittenItOnlyPauses) {
    Playback p(false);
    uint64_t to = 0;
    p.jump(10, kShowRate, 1000, kLast);
    p.seekTo(5000, kLast);
    EXPECT_EQ(next(p, to), Next::Run);
    p.togglePause();
    p.stepForward();
    p.stepBack(1000);
    EXPECT_EQ(next(p, to), Next::Hold);
    p.togglePause();
    EXPECT_EQ(next(p, to), Next::Run);
}

// A seek past the end clamps to kLast, and the pause set before it still holds after the seek.
TEST(Playback, ASeekKeepsThePauseAsItIs) {
    Playback p(true);
    uint64_t to = 0;
    p.togglePause();
    p.seekTo(20000, kLast);
    EXPECT_EQ(next(p, to), Next::Seek);
    EXPECT_EQ(to, kLast);
    EXPECT_EQ(next(p, to), Next::Hold);
}

} // namespace
