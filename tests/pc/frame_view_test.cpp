/*
 * Checks how the machine's frame view follows the video state: BIOS mode 13h, the show's own
 * 204-row mode, and the CRTC start address. It also checks how 6-bit DAC values widen to 8 bits.
 * Modes are set through INT 10h with the mode number in AX.
 */
#include <gtest/gtest.h>

#include "display/display_mode.h"
#include "runner/colour.h"
#include "support/show_rig.h"

namespace {

void setMode(testing_support::ShowRig& rig, uint16_t mode) {
    pc::RealModeCall regs{};
    regs.eax = mode;
    rig.ext->realModeInterrupt(0x10, regs);
}

TEST(FrameView, FollowsTheModeTheCrtcAndTheStartAddress) {
    testing_support::ShowRig rig;
    setMode(rig, 0x13);
    pc::FrameView view = rig.view();
    EXPECT_EQ(view.width, 320u);
    EXPECT_EQ(view.rows, 200u) << "the BIOS's own 256-colour mode";
    EXPECT_EQ(view.pixels, rig.screen());
    EXPECT_EQ(view.dac768, rig.dac().data());

    display::DisplayMode mode(*rig.ext, rig.graphicsSelector);
    mode.setDisplayMode();
    EXPECT_EQ(rig.view().rows, 204u) << "the show's taller mode";

    // Start address 80: in doubleword mode that is 320 bytes, one row down.
    rig.ext->outw(0x3D4, 0x000C);
    rig.ext->outw(0x3D4, 0x500D);
    view = rig.view();
    EXPECT_EQ(view.pixels, rig.screen() + 320);
    EXPECT_LE(uint64_t(view.rows) * view.width + 320, 0x10000u) << "stays inside the window";

    setMode(rig, 0x03);
    EXPECT_EQ(rig.view().width, 320u) << "text is not drawn: the last picture stays in view";
    EXPECT_EQ(rig.view().pixels, rig.screen() + 320);
}

TEST(FrameView, SixBitColoursBecomeEightBitRounded) {
    struct Case {
        uint8_t six, eight;
    };
    // The expected values are six-bit × 255 / 63 rounded to nearest: 31 gives 125.48, so 125, and
    // 32 gives 129.52, so 130.
    for (const Case c :
         {Case{0, 0}, Case{1, 4}, Case{31, 125}, Case{32, 130}, Case{62, 251}, Case{63, 255}})
        EXPECT_EQ(runner::dacTo8Bit(c.six), c.eight) << int(c.six);
}

} // namespace
