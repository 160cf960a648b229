/*
 * Tests display::printTextBlock and display::textLength. Expected screens are built independently
 * by drawing each character with drawGlyph at a slot row and a centred column. This checks the
 * block reader's parsing, slot placement, centring and returned pointer against plain glyph
 * drawing. Block bytes are written as readable strings and translated by bytesOf. One test uses
 * the overload that also takes the extender services from a ShowRig and checks the trace events it
 * records.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "assets/packed.h"
#include "display/glyph.h"
#include "display/text_block.h"
#include "support/show_rig.h"

namespace {

using display::Font;

constexpr uint8_t Untouched = 0xEE; // no font uses this colour
constexpr uint32_t ScreenBytes = 65536;

struct PrintedLine {
    uint32_t row;
    uint32_t firstColumn;
    Font font;
    std::string text;
};

// The screen a block must leave: its characters' cells at the given places,
// drawn one by one, and every other byte as it was.
std::vector<uint8_t> expectedScreen(const std::vector<PrintedLine>& lines) {
    std::vector<uint8_t> screen(ScreenBytes, Untouched);
    for (const PrintedLine& line : lines) {
        // Small characters advance 8 columns and big ones 16, the same as their cell widths in
        // drawGlyph.
        const uint32_t advance = line.font == Font::Small ? 8 : 16;
        for (size_t i = 0; i < line.text.size(); ++i)
            display::drawGlyph(screen.data(), static_cast<uint8_t>(line.text[i]), line.font,
                               line.row * 320 + line.firstColumn +
                                   static_cast<uint32_t>(i) * advance);
    }
    return screen;
}

// Block bytes written readably: '|' is a line's zero, '~' the 0xFE that
// continues a font, '}' a 0xFF after the block; all other characters as is.
std::vector<uint8_t> bytesOf(const std::string& text) {
    std::vector<uint8_t> bytes;
    for (const char c : text)
        bytes.push_back(c == '|' ? 0x00 : c == '~' ? 0xFE : c == '}' ? 0xFF : uint8_t(c));
    return bytes;
}

struct BlockCase {
    const char* name;
    std::string block;
    size_t end; // index of the byte after the block
    std::vector<PrintedLine> lines;
};

const std::string Small40(40, 'M');
const std::string Big20(20, 'W');

// In these cases lines go to rows 106, 122, 138 and on, 16 apart, and an empty line still uses its
// slot. The first line is small, a leading 0xFE keeps the previous line's font, and a line without
// 0xFE after a small line is big. The block ends after a big line whose next byte is not 0xFE.
// Each line starts at column 160 minus half its width: "ABC" is 24 wide, so 148.
const std::vector<BlockCase> BlockCases = {
    {"full-width lines span the screen",
     Small40 + "|" + Big20 + "||",
     62,
     {{106, 0, Font::Small, Small40}, {122, 0, Font::Big, Big20}}},
    {"odd lengths centre on column 160",
     "ABC|DEFGH||",
     10,
     {{106, 148, Font::Small, "ABC"}, {122, 120, Font::Big, "DEFGH"}}},
    {"an empty small line keeps its slot",
     "|~AB|CD||",
     8,
     {{122, 152, Font::Small, "AB"}, {138, 144, Font::Big, "CD"}}},
    {"an empty big line keeps its slot",
     "A||~B||",
     6,
     {{106, 156, Font::Small, "A"}, {138, 152, Font::Big, "B"}}},
    {"a letter after the big line is not part of the block",
     "A|B|C|",
     4,
     {{106, 156, Font::Small, "A"}, {122, 152, Font::Big, "B"}}},
    {"six lines reach row 199",
     "A|~B|~C|D|~E|~F|}",
     16,
     {{106, 156, Font::Small, "A"},
      {122, 156, Font::Small, "B"},
      {138, 156, Font::Small, "C"},
      {154, 152, Font::Big, "D"},
      {170, 152, Font::Big, "E"},
      {186, 152, Font::Big, "F"}}},
};

// The whole 64 KiB is compared, so a stray write anywhere fails, even below the visible rows.
// Comparing end checks that exactly the block's bytes were consumed.
TEST(PrintTextBlock, DrawsEachLineInItsSlotAndReturnsTheByteAfterTheBlock) {
    for (const BlockCase& c : BlockCases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> block = bytesOf(c.block);
        std::vector<uint8_t> screen(ScreenBytes, Untouched);
        const uint8_t* end = display::printTextBlock(screen.data(), block.data());
        EXPECT_EQ(end, block.data() + c.end);
        EXPECT_TRUE(screen == expectedScreen(c.lines));
    }
}

// What the captions are made of: each line that has characters, where it
// went, in its font; the screen as without the trace.
TEST(PrintTextBlock, TracesEachLineItPrints) {
    // This is the empty-small-line block. Its empty first line produces no event, so only two
    // events are expected, and the screen must match the untraced overload's result.
    testing_support::ShowRig rig;
    const std::vector<uint8_t> block = bytesOf("|~AB|CD||");
    std::vector<uint8_t> screen(ScreenBytes, Untouched);
    display::printTextBlock(*rig.ext, screen.data(), block.data());
    EXPECT_TRUE(screen ==
                expectedScreen({{122, 152, Font::Small, "AB"}, {138, 144, Font::Big, "CD"}}));
    ASSERT_EQ(rig.events.size(), 2u);
    const struct {
        int64_t line, column;
        const char* font;
        const char* text;
    } expected[] = {{122, 152, "small", "AB"}, {138, 144, "big", "CD"}};
    for (size_t i = 0; i < 2; ++i) {
        const testing_support::TracedEvent& e = rig.events[i];
        EXPECT_EQ(e.name, "text_printed");
        // The maps must match exactly: numbers "line" (the slot row) and "column" (the first
        // column), strings "font" and "text", and no other keys.
        EXPECT_EQ(e.numbers, (std::map<std::string, int64_t>{{"line", expected[i].line},
                                                             {"column", expected[i].column}}));
        EXPECT_EQ(e.texts, (std::map<std::string, std::string>{{"font", expected[i].font},
                                                               {"text", expected[i].text}}));
    }
}

TEST(PrintTextBlock, NoCardMessageIsCentredBelowTheMiddle) {
    std::vector<uint8_t> screen(ScreenBytes, Untouched);
    const uint8_t* end = display::printTextBlock(screen.data(), assets::NoCardMessage);
    // 45 bytes: 25 characters, a zero, 18 characters and a zero. Centring gives 25 × 8 = 200 wide,
    // so column 160 − 100 = 60, and 18 × 16 = 288, so 160 − 144 = 16.
    EXPECT_EQ(end, assets::NoCardMessage + 45);
    // Small line: row 106, columns 60..259; big line: row 122, columns 16..303.
    EXPECT_TRUE(screen == expectedScreen({{106, 60, Font::Small, ".....NO GUS DETECTED....."},
                                          {122, 16, Font::Big, "ENJOY THE SILENCE!"}}));
}

TEST(PrintTextBlock, SpaceErasesWhatWasUnderIt) {
    // A space in each font. Its cell comes out as zeros, so drawing writes every byte of the cell,
    // not only the inked pixels. That gives an 8 × 8 cell at column 156 and a 14-row, 16-wide cell
    // at column 152.
    const std::vector<uint8_t> block = bytesOf(" | ||");
    std::vector<uint8_t> screen(ScreenBytes, Untouched);
    display::printTextBlock(screen.data(), block.data());
    for (uint32_t row = 0; row < 204; ++row)
        for (uint32_t column = 0; column < 320; ++column) {
            const bool smallCell = row >= 106 && row < 114 && column >= 156 && column < 164;
            const bool bigCell = row >= 122 && row < 136 && column >= 152 && column < 168;
            ASSERT_EQ(screen[row * 320 + column], smallCell || bigCell ? 0 : Untouched)
                << "row " << row << " column " << column;
        }
}

TEST(PrintTextBlock, PrintingTwiceGivesTheSameImage) {
    std::vector<uint8_t> screen(ScreenBytes, Untouched);
    display::printTextBlock(screen.data(), assets::NoCardMessage);
    const std::vector<uint8_t> once = screen;
    // Every cell byte is overwritten, so printing the same block over itself changes nothing.
    display::printTextBlock(screen.data(), assets::NoCardMessage);
    EXPECT_TRUE(screen == once);
}

TEST(TextLength, CountsTheBytesBeforeTheZero) {
    // The first zero ends the count even when bytes follow it, and a zero in first place gives 0.
    const uint8_t empty[] = {0, 'A'};
    const uint8_t word[] = {'G', 'U', 'S', 0, 'X'};
    EXPECT_EQ(display::textLength(empty), 0u);
    EXPECT_EQ(display::textLength(word), 3u);
}

} // namespace
