/*
 * Checks the ground element of the opening scene across its life: 500 silent frames with nothing
 * drawn, frame 501 drawing the strip and gunner under still-black colours, frames 502..565 fading
 * colours 24..167 up in 64 steps, then silence again. frameWrites brackets a single groundFrame
 * call between startLog and clearing the port log, so each result holds exactly one frame's port
 * writes. The second test checks that colours 24 and 40 are black in the palette table.
 */
#include <gtest/gtest.h>
#include <vector>

#include "assets/packed.h"
#include "opening_rig.h"

using testing_support::OpeningRig;

namespace {

// The port writes one call of groundFrame makes.
std::vector<pc::PortAccess> frameWrites(OpeningRig& rig) {
    // The log starts empty here and is detached after the call, so frames before or after this one
    // never leak into the returned writes.
    rig.startLog();
    rig.scene->groundFrame();
    rig.machine->ports().setLog(nullptr);
    return rig.log;
}

TEST(Ground, DrawnBlackInFrame501ThenFadedUpIn64Frames) {
    OpeningRig rig;
    for (int frame = 1; frame <= 500; ++frame)
        ASSERT_TRUE(frameWrites(rig).empty()) << frame;
    for (uint32_t i = 144 * 320; i < 204 * 320; ++i)
        ASSERT_EQ(rig.screen()[i], 0) << "nothing drawn before frame 501";

    EXPECT_TRUE(frameWrites(rig).empty()) << "frame 501 draws but writes no colour";
    ASSERT_EQ(rig.events.size(), 1u);
    EXPECT_EQ(rig.events[0].name, "ground_drawn");
    // The strip, every pixel with 24 added; the gunner over it, value 0 not drawn.
    for (uint32_t line = 144; line < 204; ++line)
        for (uint32_t column = 0; column < 320; ++column) {
            uint8_t expected = 0;
            if (line >= 164) expected = assets::GroundStrip[(line - 164) * 320 + column] + 24;
            if (column >= 50 && column < 86 && line < 196) {
                const uint8_t g = assets::GunnerSprite[(line - 144) * 36 + column - 50];
                if (g != 0) expected = g + 40;
            }
            ASSERT_EQ(rig.pixel(column, line), expected) << column << ", " << line;
        }

    // Frames 502..565: colours 24..167 at multipliers 1..64 out of 64.
    for (uint32_t multiplier = 1; multiplier <= 64; ++multiplier) {
        const std::vector<pc::PortAccess> writes = frameWrites(rig);
        // One index write to port 0x3C8, then three components for each of the 144 colours
        // 24..167.
        ASSERT_EQ(writes.size(), 1u + 3 * 144) << "frame " << 501 + multiplier;
        EXPECT_EQ(writes[0].port, 0x3C8);
        EXPECT_EQ(writes[0].value, 24);
        for (uint32_t i = 0; i < 3 * 144; ++i) {
            const uint32_t c = assets::OpeningPalette[3 * 24 + i];
            ASSERT_EQ(writes[1 + i].port, 0x3C9);
            // Integer division truncates: a component of 63 gives 0 at multiplier 1, 31 at 32 and
            // 63 at 64.
            ASSERT_EQ(writes[1 + i].value, c * multiplier / 64)
                << "multiplier " << multiplier << ", component " << i;
        }
    }
    // At multiplier 64, c * 64 / 64 equals c, so the DAC ends on the table's exact values.
    EXPECT_EQ(rig.dac()[3 * 100], assets::OpeningPalette[3 * 100]) << "the table's own values";
    for (int frame = 566; frame <= 600; ++frame)
        ASSERT_TRUE(frameWrites(rig).empty()) << frame;
    EXPECT_EQ(rig.events.size(), 1u);
}

TEST(Ground, TheBlackColoursOfStripAndGunnerAreBlackInThePalette) {
    // Colour 24 (the strip's 0 and every restore's empty part) and colour 40
    // (the gunner's offset) stay black at every level of the fade.
    for (int i = 0; i < 3; ++i) {
        // Both are 0 in the table, so c * multiplier / 64 stays 0 through every fade step.
        EXPECT_EQ(assets::OpeningPalette[3 * 24 + i], 0);
        EXPECT_EQ(assets::OpeningPalette[3 * 40 + i], 0);
    }
}

} // namespace
