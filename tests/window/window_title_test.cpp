/*
 * Tests host::windowTitle, which formats a TitleState as the program name, the elapsed time and
 * length in mm:ss, and the frame number grouped with commas. Suffixes follow for paused, muted,
 * writing files, and a volume below 10. Minutes keep counting past 99 rather than rolling into
 * hours.
 */
#include <gtest/gtest.h>

#include "window/window_title.h"

namespace {

constexpr host::FrameRate kShowRate{125875, 2108};

TEST(WindowTitle, SaysTheTimeTheLengthAndTheFrame) {
    struct Case {
        host::TitleState state;
        const char* title;
    };
    // A volume of 10 adds nothing to the title, while 6 appears as "volume 60 %".
    const Case cases[] = {
        {{4980, 15741, kShowRate, true, false, 10, false},
         "sarvok — 01:23 / 04:24 — frame 4,980 — paused"},
        {{1, 15741, kShowRate, false, false, 10, false}, "sarvok — 00:00 / 04:24 — frame 1"},
        {{15741, 15741, kShowRate, false, false, 10, false},
         "sarvok — 04:23 / 04:24 — frame 15,741"},
        {{600, 1000, kShowRate, false, false, 10, false}, "sarvok — 00:10 / 00:17 — frame 600"},
        {{1000000, 1000000, kShowRate, false, false, 10, false},
         "sarvok — 279:06 / 279:07 — frame 1,000,000"},
        {{900, 15741, kShowRate, true, false, 10, true},
         "sarvok — 00:15 / 04:24 — frame 900 — paused — muted"},
        {{900, 15741, kShowRate, false, false, 6, false},
         "sarvok — 00:15 / 04:24 — frame 900 — volume 60 %"},
        {{900, 15741, kShowRate, false, true, 10, false},
         "sarvok — 00:15 / 04:24 — frame 900 — writing files: no seeking"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(host::windowTitle(c.state), c.title);
}

} // namespace
