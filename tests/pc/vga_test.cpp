/*
 * Tests of the VGA model driven only through its I/O ports. VgaRig owns a clock, a host that jumps
 * time forward on request and counts retraces, a linear memory and the Vga, and sets a mode before
 * each test. Tests write CRTC registers through the index/data port pair and check the write
 * protection of registers 0 to 7, the timing derived from clock select, sequencer and CRTC values,
 * the retrace bit seen by a polling program, and where a frame's pixels start in memory.
 */
#include <gtest/gtest.h>
#include <utility>
#include <vector>

#include "pc/vga.h"

// The VGA alone, driven at its ports. Register numbers are written as the
// VGA's register list gives them, so a wrong name in the model shows here.
namespace {

// A host that lets time run as far as the VGA asks and counts the frames.
struct SpinningHost : pc::WaitHost {
    pc::Clock& clock;
    int retraces = 0;
    explicit SpinningHost(pc::Clock& c) : clock(c) {}
    // Time jumps straight to whatever the VGA asks for, so a polling loop costs no real time and
    // still ends.
    void spinUntil(pc::Time t) override { clock.now = t; }
    void retraceSeen() override { ++retraces; }
};

struct VgaRig {
    pc::Clock clock;
    SpinningHost host{clock};
    pc::LinearMemory memory;
    pc::Vga vga{clock, host, memory};

    explicit VgaRig(uint8_t mode = 0x13) { vga.setMode(mode); }
    // Index to 0x3D4 first, then the value to 0x3D5; the data port writes whichever register was
    // last indexed.
    void crtc(uint8_t index, uint8_t value) {
        vga.out8(0x3D4, index);
        vga.out8(0x3D5, value);
    }
    // Clears only bit 7 of register 0x11, the protect bit, and keeps the other bits the mode set.
    void unlock() { crtc(0x11, uint8_t(vga.crtc(0x11) & 0x7F)); }
};

TEST(Vga, LockGuardsRegistersZeroToSevenButLineCompare) {
    struct Case {
        const char* what;
        bool locked;
        uint8_t index, value, expected;
    };
    // Mode 13h leaves the lock on: horizontal total 0x5F, overflow 0x1F,
    // maximum scan line 0x41.
    const Case cases[] = {
        {"horizontal total, locked", true, 0x00, 0x2D, 0x5F},
        {"vertical total, locked", true, 0x06, 0x0D, 0xBF},
        {"overflow, locked: line compare cleared, the rest kept", true, 0x07, 0xEF, 0x0F},
        {"overflow, locked: line compare set, the rest kept", true, 0x07, 0x10, 0x1F},
        {"maximum scan line is not guarded", true, 0x09, 0x40, 0x40},
        {"horizontal total, unlocked", false, 0x00, 0x2D, 0x2D},
        {"overflow, unlocked", false, 0x07, 0x3E, 0x3E},
    };
    // Locked, only bit 4 of the overflow register changes: writing 0xEF clears it, turning 0x1F
    // into 0x0F, while 0x10 sets it and leaves 0x1F as it was.
    for (const Case& c : cases) {
        VgaRig rig;
        if (!c.locked) rig.unlock();
        rig.crtc(c.index, c.value);
        // The stored value and a read through the data port must both show the guarded result.
        EXPECT_EQ(rig.vga.crtc(c.index), c.expected) << c.what;
        rig.vga.out8(0x3D4, c.index);
        EXPECT_EQ(rig.vga.in8(0x3D5), c.expected) << c.what << ": read back";
    }

    VgaRig rig;
    // The frame period must also stay the same, so a rejected write may not recompute timing.
    const pc::Time before = rig.vga.timing().framePeriod();
    rig.crtc(0x06, 0x0D);
    EXPECT_EQ(rig.vga.timing().framePeriod(), before) << "a locked write does not retime";
}

TEST(Vga, TimingFollowsTheRegisters) {
    struct Case {
        const char* what;
        uint8_t mode;
        uint8_t misc;
        std::vector<std::pair<uint8_t, uint8_t>> sequencer, crtc;
        uint32_t dotClock, dotsPerLine, totalLines, retraceStart, retraceEnd, rows;
    };
    // Third case traced: vertical total 0x0D gains bit 9 from overflow 0x3E (bit 8 clear), giving
    // 525, and 527 is expected; retrace start 0xC8 gains bit 8 for 456 and runs until the low four
    // bits reach 0x2C's 0xC, at 460; display end 0x97 plus bit 8 is 407, and 408 lines at two scan
    // lines a row give 204 rows.
    const Case cases[] = {
        {"mode 13h", 0x13, 0x63, {}, {}, 25175000, 800, 449, 412, 414, 200},
        {"text mode: nine-dot characters, 28 MHz",
         0x03,
         0x67,
         {},
         {},
         28322000,
         900,
         449,
         412,
         414,
         25},
        {"the show's mode: vertical total with bit 9, 204 rows",
         0x13,
         0xE3,
         {},
         {{0x06, 0x0D}, {0x07, 0x3E}, {0x10, 0xC8}, {0x11, 0x2C}, {0x12, 0x97}},
         25175000,
         800,
         527,
         456,
         460,
         204},
        {"retrace end equal to the start's low bits: sixteen lines",
         0x13,
         0x63,
         {},
         {{0x10, 0x9C}, {0x11, 0x0C}},
         25175000,
         800,
         449,
         412,
         428,
         200},
        {"half dot clock doubles the line; scan doubling halves the rows",
         0x13,
         0x63,
         {{0x01, 0x09}},
         {{0x09, 0x81}},
         25175000,
         1600,
         449,
         412,
         414,
         100},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh rig in its mode and unlocks first, so guarded registers
        // take the listed values; in the fourth case the end's low bits 0xC equal those of start
        // 0x19C, so the retrace runs sixteen lines.
        VgaRig rig(c.mode);
        rig.unlock();
        rig.vga.out8(0x3C2, c.misc);
        // Sequencer register 1 value 0x09 sets the half dot clock bit, doubling 800 dots to 1600;
        // CRTC 0x81 adds scan doubling to two lines a row, giving 400/4 = 100 rows.
        for (const auto& [index, value] : c.sequencer) {
            rig.vga.out8(0x3C4, index);
            rig.vga.out8(0x3C5, value);
        }
        for (const auto& [index, value] : c.crtc)
            rig.crtc(index, value);
        const pc::Vga::Timing& t = rig.vga.timing();
        EXPECT_EQ(t.dotClockHz, c.dotClock) << c.what;
        EXPECT_EQ(t.dotsPerLine, c.dotsPerLine) << c.what;
        EXPECT_EQ(t.totalLines, c.totalLines) << c.what;
        EXPECT_EQ(t.retraceStart, c.retraceStart) << c.what;
        EXPECT_EQ(t.retraceEnd, c.retraceEnd) << c.what;
        EXPECT_EQ(t.displayedRows, c.rows) << c.what;
    }
}

// A program spinning on input status 1 sees the retrace bit rise at the
// retrace's first line and fall at its end, once a frame.
TEST(Vga, RetraceBitRisesAndFallsOnItsLines) {
    VgaRig rig;
    rig.unlock();
    rig.vga.out8(0x3C2, 0xE3);
    for (const auto& [index, value] :
         {std::pair<uint8_t, uint8_t>{0x06, 0x0D}, {0x07, 0x3E}, {0x10, 0xC8}, {0x11, 0x2C}})
        rig.crtc(index, value);
    const pc::Time origin = rig.clock.now;
    // Time of line n after origin: n lines of 800 dots at 25.175 MHz, the timing set just above.
    const auto line = [&](uint64_t n) { return origin + pc::unitsFor(n, 800, 25175000); };
    const auto spinWhile = [&](bool retrace) {
        // Each in8 of input status 1 lets the model advance the clock through the host; bit 3 is
        // the vertical retrace bit.
        while (((rig.vga.in8(0x3DA) & 0x08) != 0) == retrace) {
        }
    };

    for (uint64_t frame = 0; frame < 3; ++frame) {
        spinWhile(false);
        EXPECT_EQ(rig.clock.now, line(frame * 527 + 456)) << frame;
        EXPECT_EQ(rig.host.retraces, int(frame + 1));
        spinWhile(true);
        EXPECT_EQ(rig.clock.now, line(frame * 527 + 460)) << frame;
    }
    // 25,175,000 / (800 × 527) frames a second.
    EXPECT_EQ(rig.vga.timing().framePeriod(), pc::unitsFor(1, 800 * 527, 25175000));
}

TEST(Vga, FrameStartsAtTheStartAddress) {
    struct Case {
        const char* what;
        uint8_t high, low, underline;
        uint32_t offset, rows;
    };
    // Bit 6 of register 0x14 makes the start address count in four-byte steps: 0x0050 gives 0x140,
    // and 0x4050 gives 0x10140, which wraps to 0x140 in the 64 KiB window. A start of 0xF000
    // leaves 0x1000 bytes, 12 whole 320-byte rows; 0x3000 × 4 = 0xC000 leaves 0x4000 bytes, 51
    // rows.
    const Case cases[] = {
        {"byte mode", 0x01, 0x40, 0x00, 0x140, 200},
        {"doubleword mode: four bytes a step", 0x00, 0x50, 0x40, 0x140, 200},
        {"doubleword mode wraps inside the window", 0x40, 0x50, 0x40, 0x140, 200},
        {"rows end at the window's end", 0xF0, 0x00, 0x00, 0xF000, 0x1000 / 320},
        {"a start near the end leaves a few rows", 0x30, 0x00, 0x40, 0xC000, 0x4000 / 320},
    };
    for (const Case& c : cases) {
        VgaRig rig;
        rig.crtc(0x14, c.underline);
        rig.crtc(0x0C, c.high);
        rig.crtc(0x0D, c.low);
        const pc::FrameView view = rig.vga.frameView();
        // The view must point into memory at 0xA0000 plus the expected offset, not copy it.
        EXPECT_EQ(view.pixels, rig.memory.at(0xA0000 + c.offset)) << c.what;
        EXPECT_EQ(view.width, 320u) << c.what;
        EXPECT_EQ(view.rows, c.rows) << c.what;
    }
}

} // namespace
