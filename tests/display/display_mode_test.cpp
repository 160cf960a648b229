/*
 * Drives display::DisplayMode against an emulated pc::Machine. The fixture maps a fresh selector
 * onto the VGA window and hands it, with the extender services, to the display. The tests check
 * four things: the exact port traffic of setDisplayMode, the VGA state and screen memory it
 * leaves, the start-up palette's contents and storage, and how waitVerticalRetrace advances the
 * machine clock. Members initialise in declaration order, so the selector is ready before display
 * is built.
 */
#include <algorithm>
#include <gtest/gtest.h>

#include "display/display_mode.h"
#include "display/startup_palette.h"
#include "pc/machine.h"

namespace {

using pc::PortAccess;

struct DisplayFixture : ::testing::Test {
    pc::Machine machine{pc::MachineConfig{}};
    services::ExtenderServices ext{machine.extender(), machine.ports(), machine.memory()};
    // Runs during construction, after ext exists and before display. The selector therefore
    // already points at the VGA window when display receives it.
    uint16_t selector = [this] {
        const uint16_t s = ext.allocateSelector();
        ext.setSelectorBase(s, pc::LinearMemory::kVgaWindow);
        return s;
    }();
    display::DisplayMode display{ext, selector};
};

TEST_F(DisplayFixture, SetDisplayModeWritesTheRegisterSequence) {
    std::vector<PortAccess> log;
    // The log records every port access while it is attached. It is detached again before the
    // local vector goes out of scope.
    machine.ports().setLog(&log);
    display.setDisplayMode();
    machine.ports().setLog(nullptr);

    // Index 0x11 reads back 0x8E and is rewritten as 0x0E, the same value with its top bit
    // cleared. Later, the word write 0xAC11 to 0x3D4 puts 0xAC, top bit set again, into index
    // 0x11. The next test checks that restored bit.
    const std::vector<PortAccess> expected = {
        {PortAccess::Out, 8, 0x3C2, 0xE3},    {PortAccess::Out, 16, 0x3C4, 0x0300},
        {PortAccess::Out, 8, 0x3D4, 0x11},    {PortAccess::In, 8, 0x3D5, 0x8E},
        {PortAccess::Out, 8, 0x3D5, 0x0E},    {PortAccess::Out, 16, 0x3D4, 0x0D06},
        {PortAccess::Out, 16, 0x3D4, 0x3E07}, {PortAccess::Out, 16, 0x3D4, 0x4109},
        {PortAccess::Out, 16, 0x3D4, 0xC810}, {PortAccess::Out, 16, 0x3D4, 0xAC11},
        {PortAccess::Out, 16, 0x3D4, 0x9712}, {PortAccess::Out, 16, 0x3D4, 0xE715},
        {PortAccess::Out, 16, 0x3D4, 0x0616}, {PortAccess::Out, 8, 0x3C8, 0x00}};
    // The fixed sequence is followed by 768 data writes, three per colour for 256 colours. The
    // first 72 (24 colours) come from the start-up palette and the other 696 are zero.
    ASSERT_EQ(log.size(), expected.size() + 768);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), log.begin()));
    for (size_t i = 0; i < 768; ++i) {
        const uint16_t want = i < 72 ? display::StartupPalette[i] : 0;
        EXPECT_EQ(log[expected.size() + i], (PortAccess{PortAccess::Out, 8, 0x3C9, want})) << i;
    }
}

TEST_F(DisplayFixture, ModeShowsTwoHundredFourRowsWithStartupColours) {
    // Filling all 64 KiB with a non-zero value lets the check below prove that the mode set
    // cleared the visible bytes.
    std::fill_n(machine.memory().at(pc::LinearMemory::kVgaWindow), 65536, uint8_t{9});
    display.setDisplayMode();
    const pc::Vga& vga = machine.vga();
    EXPECT_EQ(vga.timing().displayedRows, 204u);
    EXPECT_EQ(vga.crtc(0x11) & 0x80, 0x80) << "registers 0 to 7 locked again";
    const uint8_t* screen = machine.memory().at(pc::LinearMemory::kVgaWindow);
    // 65280 is 204 rows × 320 bytes. The last 256 bytes of the 64 KiB window are not checked.
    EXPECT_TRUE(std::all_of(screen, screen + 65280, [](uint8_t p) { return p == 0; }));
    const auto& dac = vga.dac();
    EXPECT_TRUE(std::equal(dac.begin(), dac.begin() + 72, std::begin(display::StartupPalette)));
    EXPECT_TRUE(std::all_of(dac.begin() + 72, dac.end(), [](uint8_t v) { return v == 0; }))
        << "colours 24 to 255 black";
}

// The start-up colours live in the opening palette's source; an edit there
// must not change what the text and the sparkles are drawn with.
TEST(StartupPalette, IsTheFirstTwentyFourColoursWithTheirFixedValues) {
    // clang-format off
    const uint8_t expected[72] = {
        0, 0, 0,
        63, 63, 63, 46, 46, 46, 34, 34, 34, 21, 21, 21, 12, 12, 12,
        63, 0, 0,
        0, 0, 25,
        0, 0, 0,
        0, 0, 24, 0, 0, 31, 0, 0, 39, 0, 0, 47, 0, 0, 55, 0, 0, 63,
        6, 6, 63, 13, 13, 63, 20, 20, 63, 27, 27, 63, 34, 34, 63,
        41, 41, 63, 48, 48, 63, 55, 55, 63, 63, 63, 63,
    };
    // clang-format on
    EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected),
                           display::StartupPalette.begin(), display::StartupPalette.end()));
    // The pointers must be equal, not just the bytes: the start-up colours are the opening
    // palette's own storage.
    EXPECT_EQ(display::StartupPalette.data(), assets::OpeningPalette);
}

TEST_F(DisplayFixture, FramePeriodFollowsTheProgrammedTiming) {
    display.setDisplayMode();
    // 527 scan lines of 800 dots at 25.175 MHz.
    EXPECT_EQ(machine.vga().timing().framePeriod(), pc::unitsFor(527, 800, 25175000));
    display.waitVerticalRetrace();
    const pc::Time first = machine.clock().now;
    for (int i = 0; i < 10; ++i)
        display.waitVerticalRetrace();
    // Ten waits, started from the beginning of a retrace, must land exactly 10 × 527 = 5270 scan
    // lines later. Per-wait rounding would make this fail.
    EXPECT_EQ(machine.clock().now - first, pc::unitsFor(10 * 527, 800, 25175000));
}

TEST_F(DisplayFixture, TwoWaitsTakeAtLeastOneFrameEvenInsideARetrace) {
    display.setDisplayMode();
    display.waitVerticalRetrace(); // now at the very start of a retrace
    ASSERT_TRUE(machine.vga().inRetrace(machine.clock().now));
    const pc::Time start = machine.clock().now;
    // A wait that starts inside a retrace does not return at once. It runs on to a following
    // retrace, so at least one frame period passes.
    display.waitVerticalRetrace();
    EXPECT_GE(machine.clock().now - start, machine.vga().timing().framePeriod());
    EXPECT_TRUE(machine.interruptFlag()) << "the wait returns with interrupts enabled";
}

} // namespace
