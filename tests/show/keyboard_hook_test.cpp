/*
 * These tests feed scan-code bytes one at a time to the machine's keyboard and then read the
 * hook's state. That state is a ready flag, the last key code and modifier mask, and a keyDown and
 * keyPressed byte for each scan code. The fixture enables interrupts before installing the hook so
 * that each byte raises interrupt 1 while the handler is in place. The parameterised cases map
 * byte sequences to a key code and a modifier mask. Single tests cover releases, prefix bytes,
 * typematic repeat, clearing, acknowledgement at the interrupt controller, and removal of the
 * hook.
 */
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

#include "pc/machine.h"
#include "show/keyboard_hook.h"
#include "support/show_rig.h"

namespace {

struct KeyboardFixture : ::testing::Test {
    testing_support::ShowRig rig;
    pc::Machine& machine = *rig.machine;
    services::ExtenderServices& ext = *rig.ext;
    show::KeyboardHook hook{ext};

    // Interrupts are enabled before the hook is installed, so the first byte a test sends already
    // reaches the handler.
    void SetUp() override {
        ext.enableInterrupts();
        hook.installKeyboardHook();
    }
    void type(std::initializer_list<uint8_t> bytes) {
        for (uint8_t b : bytes)
            machine.keyboard().receive(b);
    }
};

struct KeyCase {
    std::vector<uint8_t> bytes;
    uint8_t key;
    uint8_t modifiers;
};

// Google Test calls this to describe a failing case, printing its bytes in hex.
void PrintTo(const KeyCase& c, std::ostream* os) {
    for (uint8_t b : c.bytes)
        *os << std::hex << int(b) << ' ';
}

class KeyCodeTest : public KeyboardFixture, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyCodeTest, PressGivesKeyCodeAndModifiers) {
    for (uint8_t b : GetParam().bytes)
        machine.keyboard().receive(b);
    // A press sets keyReady to 1.
    EXPECT_EQ(hook.state().keyReady, 1);
    EXPECT_EQ(hook.state().lastKey, GetParam().key);
    // The masks in the cases give Shift 1 and Ctrl 4. Ctrl + Alt gives 6, so Alt alone works out
    // to 2.
    EXPECT_EQ(hook.state().lastModifiers, GetParam().modifiers);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyCodeTest,
    ::testing::Values(KeyCase{{0x1E}, 'a', 0},                // A
                      KeyCase{{0x2A, 0x1E}, 'A', 1},          // left Shift + A
                      KeyCase{{0x36, 0x02}, '!', 1},          // right Shift + 1
                      KeyCase{{0x1D, 0x38, 0x2C}, 'z', 6},    // Ctrl + Alt + Z
                      KeyCase{{0x3A, 0x1E}, 'a', 0},          // Caps Lock has no effect
                      KeyCase{{0x01}, 0x0E, 0},               // Esc
                      KeyCase{{0x2A, 0x3B}, 0x01, 1},         // Shift + F1: same code
                      KeyCase{{0x58}, 0x0C, 0},               // F12
                      KeyCase{{0xE0, 0x48}, 0x19, 0},         // grey Up arrives as keypad 8
                      KeyCase{{0xE0, 0x1D, 0x2B}, '\\', 4})); // right Ctrl counts as Ctrl

// waitForKey takes the pending 'a' and clears keyReady. The later Shift press and the releases
// (0x9E is 0x1E with the top bit set) then leave lastKey alone, and the Shift release brings the
// modifiers back to 0.
TEST_F(KeyboardFixture, ReleaseChangesNoKeyCode) {
    type({0x1E});
    hook.waitForKey();
    type({0x2A, 0x9E, 0xAA});
    EXPECT_EQ(hook.state().keyReady, 0);
    EXPECT_EQ(hook.state().lastKey, 'a');
    EXPECT_EQ(hook.state().lastModifiers, 0);
    EXPECT_EQ(hook.state().keyDown[0x1E], 0);
    EXPECT_EQ(hook.state().keyPressed[0x1E], 1);
    EXPECT_EQ(hook.state().keyPressed[0x2A], 1) << "Shift alone only marks the key";
}

// 0xE0 and 0xE1 are 0x60 and 0x61 with the top bit set, so they clear keyDown for those codes.
TEST_F(KeyboardFixture, PrefixBytesCountAsReleasesOfTheirScanCodes) {
    type({0x60 /* press 0x60 */, 0xE0, 0x61, 0xE1});
    EXPECT_EQ(hook.state().keyDown[0x60], 0);
    EXPECT_EQ(hook.state().keyDown[0x61], 0);
    EXPECT_EQ(hook.state().keyPressed[0x60], 1);
    EXPECT_EQ(hook.state().keyReady, 0) << "scan codes 0x60/0x61 have no key code";
}

// A second press of 0x10 with no release between sets keyReady again and returns the same key.
TEST_F(KeyboardFixture, TypematicRepeatGivesAKeyEachTime) {
    type({0x10});
    EXPECT_EQ(hook.waitForKey(), 'q');
    type({0x10});
    EXPECT_EQ(hook.waitForKey(), 'q');
}

// Clearing resets the ready flag, the modifiers and the keyDown entries, but lastKey keeps 'A'.
TEST_F(KeyboardFixture, ClearKeepsLastKeyOnly) {
    type({0x2A, 0x1E});
    hook.clearKeyboardState();
    EXPECT_EQ(hook.state().keyReady, 0);
    EXPECT_EQ(hook.state().lastModifiers, 0);
    EXPECT_EQ(hook.state().keyDown[0x2A], 0);
    EXPECT_EQ(hook.state().lastKey, 'A');
}

TEST_F(KeyboardFixture, EveryByteIsAcknowledged) {
    type({0x1E, 0x9E, 0x1F});
    // IRQ 1 is not left in service after three bytes, so the handler ended every interrupt at the
    // PIC.
    EXPECT_FALSE(machine.pic().inService(1));
    EXPECT_EQ(hook.state().lastKey, 's');
}

// This test has no fixture because it must read both vectors before the hook is installed.
// Installing the hook replaces both vectors and saves the real-mode one in the state, and removing
// it puts both back.
TEST(KeyboardHook, RemovalGivesBackThePreviousHandlers) {
    testing_support::ShowRig rig;
    pc::Machine& machine = *rig.machine;
    services::ExtenderServices& ext = *rig.ext;
    show::KeyboardHook hook{ext};
    const pc::InterruptHandler before = machine.extender().interruptVector(1);
    const uint32_t realModeBefore = machine.extender().realModeVector(1);
    hook.installKeyboardHook();
    EXPECT_NE(machine.extender().interruptVector(1), before);
    EXPECT_NE(machine.extender().realModeVector(1), realModeBefore);
    EXPECT_EQ(hook.state().oldRealModeVector, realModeBefore);
    hook.removeKeyboardHook();
    EXPECT_EQ(machine.extender().interruptVector(1), before);
    EXPECT_EQ(machine.extender().realModeVector(1), realModeBefore);
}

} // namespace
