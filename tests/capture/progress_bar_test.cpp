#include <gtest/gtest.h>
#include <string>

#include "capture/progress_bar.h"

namespace {

TEST(ProgressBar, TellsFramePercentSpeedAndTimeLeft) {
    constexpr host::FrameRate kRate{125875, 2108}; // about 59.71 frames a second
    struct Case {
        uint64_t frame, total;
        double seconds;
        const char* line;
    };
    const Case cases[] = {
        {0, 15741, 0.0, "[--------------------] frame 0/15741   0.0%  0.0x real time  0:00 left"},
        // Half the show in 33 s: 4x real time, 33 s to go.
        {7871, 15741, 32.95,
         "[##########----------] frame 7871/15741  50.0%  4.0x real time  0:33 left"},
        {15741, 15741, 65.9,
         "[####################] frame 15741/15741 100.0%  4.0x real time  0:00 left"},
        // Keys may end the show later than the bar expected: it stays full.
        {200, 100, 10.0, "[####################] frame 200/100 100.0%  0.3x real time  0:00 left"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(host::ProgressBar::line(c.frame, c.total, c.seconds, kRate), c.line);
}

} // namespace
