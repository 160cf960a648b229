#include <algorithm>
#include <gtest/gtest.h>
#include <string>

#include "display/glyph.h"
#include "display/startup_palette.h"
#include "report_rig.h"

namespace {

using testing_support::ReportRig;

constexpr uint8_t LineEnd = 0x0D;
constexpr uint8_t Pause = 0x0E;
constexpr uint8_t Picture = 0x0F;

// Joins the pieces into one byte string, so control bytes can be spliced between runs of text.
std::vector<uint8_t> bytes(std::initializer_list<std::string> pieces) {
    std::vector<uint8_t> out;
    for (const std::string& p : pieces)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}
std::string ctl(uint8_t b) {
    return std::string(1, static_cast<char>(b));
}

// The text window, lines 172..203, as it should look with these rows typed.
std::vector<uint8_t> window(const std::vector<std::string>& rows) {
    std::vector<uint8_t> screen(320 * 204, 0);
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
            display::drawGlyph(screen.data(), static_cast<uint8_t>(rows[r][c]),
                               display::Font::Small, uint32_t((172 + 8 * r) * 320 + 8 * c));
    return {screen.begin() + 172 * 320, screen.end()};
}

std::vector<uint8_t> windowOf(ReportRig& b) {
    return {b.screen() + 172 * 320, b.screen() + 204 * 320};
}

bool cellHoldsCursor(ReportRig& b, uint32_t offset) {
    // Room for 8 lines of 320 bytes; the '-' cursor glyph is drawn at offset 0 and only its 8
    // columns per line are compared.
    std::vector<uint8_t> cell(320 * 8 + 8, 0);
    display::drawGlyph(cell.data(), '-', display::Font::Small, 0);
    for (uint32_t y = 0; y < 8; ++y)
        if (!std::equal(cell.begin() + y * 320, cell.begin() + y * 320 + 8,
                        b.screen() + offset + y * 320))
            return false;
    return true;
}

TEST(Typewriter, ARowOfFortyThenALineEndLeavesAnEmptyRow) {
    // 40 A's fill row 0 and wrap to row 1. The line end then moves typing to row 2, so row 1 stays
    // empty and B is typed on frame 42.
    ReportRig b(bytes({std::string(40, 'A'), ctl(LineEnd), "B"}));
    b.frames(42);
    EXPECT_EQ(windowOf(b), window({std::string(40, 'A'), "", "B-"}));
    EXPECT_EQ(b.typewriter->scroller().cursorY, 188u);
}

TEST(Typewriter, NoCursorAfterTheLastColumn) {
    ReportRig b(bytes({std::string(39, 'X'), "Y", "Z"}));
    b.frames(39);
    // After 39 bytes the cursor sits in column 39, at x = 312.
    EXPECT_TRUE(cellHoldsCursor(b, 172 * 320 + 312));
    b.frames(1); // Y in column 312: the row wraps, no cursor anywhere
    // Wrapping leaves no cursor cell.
    EXPECT_EQ(b.typewriter->scroller().cursorCell, 0u);
    EXPECT_EQ(windowOf(b), window({std::string(39, 'X') + "Y"}));
    b.frames(1);
    EXPECT_EQ(windowOf(b), window({std::string(39, 'X') + "Y", "Z-"}));
}

TEST(Typewriter, TheCursorShowsForOneFrameAndNotDuringAPause) {
    ReportRig b(bytes({"AB", ctl(Pause), "C"}));
    // Two typing frames leave the cursor after B, at x = 16.
    b.frames(2);
    EXPECT_TRUE(cellHoldsCursor(b, 172 * 320 + 16));
    b.frames(1); // the pause byte
    EXPECT_EQ(windowOf(b), window({"AB"}));
    // The pause holds for 240 more frames, with nothing typed and no cursor.
    b.frames(240);
    EXPECT_EQ(windowOf(b), window({"AB"}));
    // C is typed on the 241st frame after the pause byte.
    b.frames(1);
    EXPECT_EQ(windowOf(b), window({"ABC-"}));
}

TEST(Typewriter, AFullWindowScrollsUpOneRow) {
    ReportRig b(bytes({"ONE", ctl(LineEnd), "TWO", ctl(LineEnd), "THREE", ctl(LineEnd), "FOUR",
                       ctl(LineEnd), "FIVE", ctl(LineEnd), "SIX"}));
    // At one frame per byte: ONE and its line end take 4, TWO 4, THREE 6, and FOUR without its
    // line end 4, 18 frames in all.
    b.frames(4 + 4 + 6 + 4);
    EXPECT_EQ(windowOf(b), window({"ONE", "TWO", "THREE", "FOUR-"}));
    b.frames(1); // the line end on the bottom row
    EXPECT_EQ(windowOf(b), window({"TWO", "THREE", "FOUR", ""}));
    // FIVE and its line end, which scrolls the window again.
    b.frames(5);
    EXPECT_EQ(windowOf(b), window({"THREE", "FOUR", "FIVE", ""}));
    b.frames(1);
    EXPECT_EQ(windowOf(b), window({"THREE", "FOUR", "FIVE", "S-"}));
    // A wrap at the bottom row scrolls too.
    ReportRig w(bytes(
        {"1", ctl(LineEnd), "2", ctl(LineEnd), "3", ctl(LineEnd), std::string(40, '4'), "5"}));
    // Three short lines take 6 frames. The 40 fours then wrap off the bottom row, which scrolls
    // the window, and the 5 lands on the new bottom row.
    w.frames(6 + 41);
    EXPECT_EQ(windowOf(w), window({"2", "3", std::string(40, '4'), "5-"}));
}

TEST(Typewriter, TheScreenAboveTheWindowIsNeverWritten) {
    std::vector<uint8_t> text;
    for (int row = 0; row < 12; ++row) {
        // Line lengths run 5, 8, ... 38, all within 40 columns; rows 0, 3, 6 and 9 end with a
        // pause instead of a line end.
        const std::string line = std::string(size_t(row * 3 + 5), char('A' + row));
        text.insert(text.end(), line.begin(), line.end());
        text.push_back(row % 3 == 0 ? Pause : LineEnd);
    }
    ReportRig b(text);
    for (uint32_t i = 0; i < 172 * 320; ++i)
        b.screen()[i] = static_cast<uint8_t>(i % 250 + 5);
    const std::vector<uint8_t> above(b.screen(), b.screen() + 172 * 320);
    // 2000 frames are enough for the whole text, its four pauses and its scrolling.
    b.frames(2000);
    EXPECT_TRUE(std::equal(above.begin(), above.end(), b.screen()));
}

struct Ending {
    const char* name;
    std::vector<uint8_t> text;
    uint64_t lastByteFrame;
};

void PrintTo(const Ending& c, std::ostream* os) {
    *os << c.name;
}

class TypewriterEnding : public ::testing::TestWithParam<Ending> {};

// The closing fade starts on the frame after the last byte, whatever it was,
// and lasts 128 frames.
TEST_P(TypewriterEnding, TheClosingFadeFollowsTheLastByte) {
    const Ending& c = GetParam();
    ReportRig b(c.text);
    // The run level holds at 128 up to the last byte's frame, then falls by one per frame to 0
    // over the next 128 frames.
    b.frames(c.lastByteFrame);
    const auto last = b.named("report_last_byte");
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0].frame, c.lastByteFrame);
    EXPECT_EQ(b.typewriter->runLevel(), 128);
    b.frames(1);
    EXPECT_EQ(b.typewriter->runLevel(), 127);
    b.frames(127);
    EXPECT_EQ(b.typewriter->runLevel(), 0);
}

// The picture control and its argument byte are taken in a single frame, so that text also ends on
// frame 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypewriterEnding,
    ::testing::Values(Ending{"character", bytes({"AB"}), 2},
                      // A final pause has no effect.
                      Ending{"one_final_pause", bytes({"AB", ctl(Pause)}), 3},
                      // Of two, only the first is waited out.
                      Ending{"two_final_pauses", bytes({"AB", ctl(Pause), ctl(Pause)}), 3 + 241},
                      Ending{"picture_control", bytes({"AB", ctl(Picture), ctl(2)}), 3},
                      Ending{"line_end", bytes({"AB", ctl(LineEnd)}), 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Typewriter, TheClosingFadeTakesTheTextColoursAndRecordTwoDownToBlack) {
    ReportRig b(bytes({"A"}));
    // Frame 1 types the only byte; each of the next 128 frames lowers the level by one.
    b.frames(1);
    for (uint32_t step = 1; step <= 128; ++step) {
        b.frames(1);
        const uint32_t level = 128 - step;
        // Colours 0..7 follow the startup palette and colours 8..255 follow picture record 2, both
        // scaled by level / 128.
        for (uint32_t i = 0; i < 24; ++i)
            ASSERT_EQ(b.dac()[i], display::StartupPalette[i] * level / 128) << step << "/" << i;
        for (uint32_t i = 0; i < 744; ++i)
            ASSERT_EQ(b.dac()[24 + i], b.pictures.palettes[2 * 768 + i] * level / 128)
                << step << "/" << i;
    }
    EXPECT_TRUE(std::all_of(b.dac().begin(), b.dac().end(), [](uint8_t v) { return v == 0; }));
    EXPECT_EQ(b.typewriter->runLevel(), 0);
}

TEST(Typewriter, TheTextColoursComeUpOnlyOnFramesThatType) {
    // 70 characters with a picture control and a pause among them.
    ReportRig b(
        bytes({std::string(10, 'A'), ctl(Picture), ctl(1), ctl(Pause), std::string(60, 'B')}));
    // Text colours rise in 64ths of the startup palette, one step per typing frame.
    const auto textColoursAt = [](uint32_t steps) {
        std::vector<uint8_t> v(24);
        for (uint32_t i = 0; i < 24; ++i)
            v[i] = static_cast<uint8_t>(display::StartupPalette[i] * steps / 64);
        return v;
    };
    const auto dacText = [&b] {
        return std::vector<uint8_t>(b.dac().begin(), b.dac().begin() + 24);
    };
    // Ten A's give ten steps.
    b.frames(10);
    EXPECT_EQ(dacText(), textColoursAt(10));
    b.frames(2 + 240); // the controls and the pause
    // The control frame and the pause's 241 frames type nothing, so the level does not move.
    EXPECT_EQ(dacText(), textColoursAt(10));
    // 53 B's bring the count to 63 steps.
    b.frames(53);
    EXPECT_EQ(dacText(), textColoursAt(63));
    b.frames(1);
    EXPECT_EQ(dacText(), textColoursAt(64)) << "full brightness on the 64th step";
    // The fade is still marked active at step 64.
    EXPECT_EQ(b.typewriter->scroller().textFadeActive, 1);
    b.frames(1);
    EXPECT_EQ(b.typewriter->scroller().textFadeActive, 0) << "the 65th step is the last";
}

TEST(Typewriter, APictureControlAsksTheSlideshowInTheSameFrame) {
    // The text is A, then the picture control with argument 6, then B.
    ReportRig b(bytes({"A", ctl(Picture), ctl(6), "B"}));
    b.file->openPictureFile();
    b.frames(2);
    const auto requests = b.named("picture_request");
    ASSERT_EQ(requests.size(), 1u);
    // The request is traced in frame 2, the frame in which the typewriter read the control.
    EXPECT_EQ(requests[0].frame, 2u);
    EXPECT_EQ(requests[0].numbers.at("picture"), 6);
    EXPECT_EQ(windowOf(b), window({"A"})) << "the control draws nothing";
    b.frames(1);
    // With nothing shown before, the slideshow draws on the next frame.
    EXPECT_EQ(b.named("picture_drawn").at(0).frame, 3u);
    EXPECT_EQ(windowOf(b), window({"AB-"}));
}

TEST(Typewriter, ARestartGoesBackToTheFirstByteWithoutClearing) {
    // AB followed by the byte 0x00, which sends the reader back to the start.
    ReportRig b(bytes({"AB", ctl(0x00)}));
    b.frames(3);
    // Frame 3 reads the 0x00 and resets readPos without drawing anything.
    EXPECT_EQ(b.typewriter->scroller().readPos, 0u);
    EXPECT_EQ(windowOf(b), window({"AB"}));
    b.frames(2);
    // The window is not cleared: AB is typed again right after the first AB.
    EXPECT_EQ(windowOf(b), window({"ABAB-"}));
    // Text that restarts never reaches a last byte, so no closing fade begins.
    EXPECT_TRUE(b.named("report_last_byte").empty());
}

} // namespace
