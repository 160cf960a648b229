#include <cstdint>
#include <gtest/gtest.h>

#include "runner/colour.h"

namespace {

// One colour in every byte order the fronts use: a swapped pair of channels
// shows as the wrong colour in a window, a page or a video, never as a crash.
TEST(Colour, DacToPixelsInEachOrder) {
    uint8_t dac[768] = {};
    dac[3] = 63; // colour 1: full red, half green, no blue
    dac[4] = 32;
    dac[767] = 63; // colour 255: full blue
    uint32_t pixels[256];

    runner::dacToPixels(dac, pixels, runner::PixelOrder::Argb);
    EXPECT_EQ(pixels[0], 0xFF000000u);
    EXPECT_EQ(pixels[1], 0xFFFF8200u);
    EXPECT_EQ(pixels[255], 0xFF0000FFu);

    runner::dacToPixels(dac, pixels, runner::PixelOrder::Abgr);
    EXPECT_EQ(pixels[0], 0xFF000000u);
    EXPECT_EQ(pixels[1], 0xFF0082FFu);
    EXPECT_EQ(pixels[255], 0xFFFF0000u);
}

} // namespace
