/*
 * Runs the report's typewriter one frame per reportFrame call. Each frame erases the last cursor,
 * counts down a pause, then takes one text byte; restart, picture and pause bytes end the frame,
 * while a line end or a character moves the cursor, wrapping and scrolling the four rows. The text
 * colours fade in over the first typed frames, and once the text is used up each frame dims the
 * whole palette until runLevel is 0.
 */
#include "scenes/report/report_scroller.h"

#include <cstring>

#include "display/display_mode.h"
#include "display/glyph.h"
#include "display/startup_palette.h"
#include "services/ports.h"

namespace scenes::report {

namespace {

constexpr uint32_t kCell = 8;
constexpr uint32_t kLastColumn = 312;
constexpr uint32_t kTopRow = 172;
constexpr uint32_t kBottomRow = 196;
constexpr uint8_t kTextColourBytes = 24; // colours 0..7
constexpr uint8_t kClosingPaletteRecord = 2;
constexpr uint8_t kCursor = '-';

// Bytes that are neither control bytes nor in the font are typed as spaces.
uint8_t drawable(uint8_t code) {
    return code >= 0x20 && code <= 0x5F ? code : uint8_t{' '};
}

} // namespace

void ReportTypewriter::reportFrame() {
    ReportScroller& s = scroller_;
    if (atEnd()) {
        closingFadeStep();
        return;
    }
    uint8_t* screen = ext_.pointer(graphicsSelector_);
    if (s.cursorCell != 0)
        for (uint32_t line = 0; line < kCell; ++line)
            std::memset(screen + s.cursorCell + line * display::kScreenWidth, 0, kCell);
    s.cursorCell = 0;

    if (s.pauseFrames != 0) {
        --s.pauseFrames;
        return;
    }
    // Restart, picture and pause bytes end the frame here, so no wrap, scroll or fade step follows
    // them.
    if (!takeByte()) return;

    // A character typed at column 312 leaves cursorX at 320, which wraps to the next row in the
    // same frame.
    if (s.cursorX >= display::kScreenWidth) {
        s.cursorX = 0;
        s.cursorY += kCell;
    }
    if (s.cursorY >= display::kScreenRows) scroll();
    if (s.textFadeActive == 1) textFadeStep();
}

bool ReportTypewriter::takeByte() {
    ReportScroller& s = scroller_;
    const uint8_t b = text_.bytes[s.readPos];
    bool typed = true;
    switch (b) {
    case ReportText::kRestart:
        s.readPos = 0;
        return false;
    case ReportText::kPicture:
        // The bound check keeps a picture byte at the very end from reading past the text; readPos
        // still moves by two and so reaches the end.
        if (s.readPos + 1 < text_.length) slideshow_.requestPicture(text_.bytes[s.readPos + 1]);
        s.readPos += 2;
        typed = false;
        break;
    case ReportText::kPause:
        s.pauseFrames = kPauseFrames;
        s.readPos += 1;
        typed = false;
        break;
    case ReportText::kLineEnd:
        s.cursorX = 0;
        s.cursorY += kCell;
        s.readPos += 1;
        break;
    default:
        typeCharacter(b);
        s.readPos += 1;
        break;
    }
    if (atEnd()) ext_.trace("report_last_byte");
    return typed;
}

void ReportTypewriter::typeCharacter(uint8_t code) {
    ReportScroller& s = scroller_;
    uint8_t* screen = ext_.pointer(graphicsSelector_);
    const uint32_t cell = s.cursorY * display::kScreenWidth + s.cursorX;
    const uint8_t shown = drawable(code);
    display::drawGlyph(screen, shown, display::Font::Small, cell);
    const char typed[2] = {static_cast<char>(shown), 0};
    ext_.trace("text_typed", {{"line", int64_t{s.cursorY}},
                              {"column", int64_t{s.cursorX}},
                              {"font", "small"},
                              {"text", typed}});
    // No cursor after the last column; cursorCell stays 0 and nothing is erased next frame.
    if (s.cursorX != kLastColumn) {
        display::drawGlyph(screen, kCursor, display::Font::Small, cell + kCell);
        s.cursorCell = cell + kCell;
    }
    s.cursorX += kCell;
}

void ReportTypewriter::scroll() {
    scroller_.cursorY = kBottomRow;
    uint8_t* screen = ext_.pointer(graphicsSelector_);
    // Top down: each line is moved before the one below lands on it.
    for (uint32_t line = kTopRow; line < kBottomRow; ++line)
        std::memcpy(screen + line * display::kScreenWidth,
                    screen + (line + kCell) * display::kScreenWidth, display::kScreenWidth);
    std::memset(screen + kBottomRow * display::kScreenWidth, 0, kCell * display::kScreenWidth);
    ext_.trace("text_scrolled", {{"line", int64_t{kTopRow}},
                                 {"lines", int64_t{kBottomRow + kCell - kTopRow}},
                                 {"by", int64_t{kCell}}});
}

void ReportTypewriter::textFadeStep() {
    ReportScroller& s = scroller_;
    ext_.outb(services::kDacWriteIndex, 0);
    // The DAC index moves on by itself, so these 24 writes set colours 0..7 at (textFadeLevel +
    // 1)/64 of the start-up values.
    for (uint8_t i = 0; i < kTextColourBytes; ++i)
        ext_.outb(services::kDacData,
                  static_cast<uint8_t>(display::StartupPalette[i] * (s.textFadeLevel + 1u) / 64u));
    if (++s.textFadeLevel > 64) s.textFadeActive = 0;
}

void ReportTypewriter::closingFadeStep() {
    ReportScroller& s = scroller_;
    if (s.runLevel == 0) return; // done; the scene's loop has ended
    const uint32_t level = s.runLevel - 1u;
    ext_.outb(services::kDacWriteIndex, 0);
    // Factors run from 127/128 down to 0/128 over 128 frames: at runLevel 64 a component of 63
    // becomes 63 * 63 / 128 = 31.
    for (uint8_t i = 0; i < kTextColourBytes; ++i)
        ext_.outb(services::kDacData,
                  static_cast<uint8_t>(display::StartupPalette[i] * level / 128u));
    const uint8_t* record = palettes_.record(kClosingPaletteRecord);
    // Continuing from colour 8, the 744 bytes of palette record 2 are dimmed by the same factor.
    for (uint32_t i = 0; i < kPicturePaletteBytes; ++i)
        ext_.outb(services::kDacData, static_cast<uint8_t>(record[i] * level / 128u));
    --s.runLevel;
}

} // namespace scenes::report
