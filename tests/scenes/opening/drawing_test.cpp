#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

#include "assets/packed.h"
#include "scenes/opening/drawing.h"

namespace {

using DrawFn = void (*)(uint8_t*, const uint8_t*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                        uint8_t);

constexpr uint8_t kUntouched = 0xEE;

// A 4 x 2 image inside a sheet of pitch 6: the two columns after it must never be read.
// clang-format off
constexpr uint8_t kSheet[12] = {
    1, 0, 2, 3, 9, 9,
    0, 4, 5, 0, 9, 9,
};
// clang-format on

struct DrawCase {
    const char* name;
    DrawFn draw;
    uint32_t column;
    uint32_t line;
    // What the screen shows from `column` on in the image's two lines (kUntouched = kept).
    std::vector<uint8_t> row0;
    std::vector<uint8_t> row1;
};

void PrintTo(const DrawCase& c, std::ostream* os) {
    *os << c.name;
}

class DrawTest : public ::testing::TestWithParam<DrawCase> {};

TEST_P(DrawTest, DrawsWhatItShouldAndNothingElse) {
    const DrawCase& c = GetParam();
    std::vector<uint8_t> screen(65536, kUntouched);
    c.draw(screen.data(), kSheet, 6, c.column, c.line, 4, 2, 24);
    std::vector<uint8_t> expected(65536, kUntouched);
    for (size_t i = 0; i < c.row0.size(); ++i) {
        expected[c.line * 320 + c.column + i] = c.row0[i];
        expected[(c.line + 1) * 320 + c.column + i] = c.row1[i];
    }
    EXPECT_EQ(screen, expected);
}

constexpr uint8_t K = kUntouched;

INSTANTIATE_TEST_SUITE_P(
    Cases, DrawTest,
    ::testing::Values(
        DrawCase{"opaque_adds_offset_to_every_pixel",
                 &scenes::opening::drawOpaque,
                 10,
                 5,
                 {25, 24, 26, 27},
                 {24, 28, 29, 24}},
        DrawCase{"sprite_skips_zero",
                 &scenes::opening::drawSprite,
                 10,
                 5,
                 {25, K, 26, 27},
                 {K, 28, 29, K}},
        DrawCase{"mirrored_reads_rows_backwards",
                 &scenes::opening::drawSpriteMirrored,
                 10,
                 5,
                 {27, 26, K, 25},
                 {K, 29, 28, K}},
        // At the right edge only the columns up to 319 are drawn; nothing wraps to the next line.
        DrawCase{"opaque_clipped_at_the_right_edge",
                 &scenes::opening::drawOpaque,
                 318,
                 5,
                 {25, 24},
                 {24, 28}},
        DrawCase{"sprite_clipped_at_the_right_edge",
                 &scenes::opening::drawSprite,
                 317,
                 5,
                 {25, K, 26},
                 {K, 28, 29}},
        // Mirrored and clipped: the part on screen is the part that leads, the rows' last pixels.
        DrawCase{"mirrored_one_column_shows_the_last",
                 &scenes::opening::drawSpriteMirrored,
                 319,
                 5,
                 {27},
                 {K}},
        DrawCase{"mirrored_two_columns",
                 &scenes::opening::drawSpriteMirrored,
                 318,
                 5,
                 {27, 26},
                 {K, 29}},
        DrawCase{"nothing_past_the_last_column", &scenes::opening::drawOpaque, 320, 5, {}, {}},
        // The last screen line is 203: a picture reaching past it loses its lower rows.
        DrawCase{"clipped_at_the_last_line",
                 &scenes::opening::drawOpaque,
                 10,
                 203,
                 {25, 24, 26, 27},
                 {K, K, K, K}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RestoreBackdrop, PutsBackTheGroundUnderTheRectangleOnly) {
    std::vector<uint8_t> screen(65536, kUntouched);
    // Lines 120..129 ask for four lines above the backdrop, which are left alone.
    scenes::opening::restoreBackdrop(screen.data(), 300, 120, 24, 10);
    for (uint32_t line = 0; line < 204; ++line)
        for (uint32_t column = 0; column < 320; ++column) {
            const bool inside = line >= 124 && line < 130 && column >= 300;
            const uint8_t want =
                inside
                    ? static_cast<uint8_t>(assets::GroundBackdrop[(line - 124) * 320 + column] + 24)
                    : kUntouched;
            ASSERT_EQ(screen[line * 320 + column], want) << column << "," << line;
        }
    EXPECT_TRUE(std::all_of(screen.begin() + 204 * 320, screen.end(),
                            [](uint8_t p) { return p == kUntouched; }));
}

TEST(RestoreBackdrop, GroundLinesComeFromTheStrip) {
    std::vector<uint8_t> screen(65536, 0);
    scenes::opening::restoreBackdrop(screen.data(), 0, 124, 320, 80);
    for (uint32_t i = 0; i < 40 * 320; ++i) {
        ASSERT_EQ(screen[124 * 320 + i], 24) << i; // the empty part comes back as black 24
        ASSERT_EQ(screen[164 * 320 + i], assets::GroundStrip[i] + 24) << i;
    }
}

} // namespace
