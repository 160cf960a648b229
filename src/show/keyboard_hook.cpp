/*
 * Hooks IRQ 1 both in protected mode and through a real-mode callback, saving the previous
 * handlers so removeKeyboardHook can restore them in reverse order. Each interrupt reads the
 * keyboard byte and updates the held and pressed tables. Each make code is mapped through KeyMap,
 * with Shift taken into account, into a key code plus modifier bits for waitForKey. The interrupt
 * is acknowledged here and never passed to the old handler.
 */
#include "show/keyboard_hook.h"

#include "services/ports.h"

namespace show {

namespace {

constexpr uint8_t kLeftShift = 0x2A;
constexpr uint8_t kRightShift = 0x36;
constexpr uint8_t kCtrl = 0x1D;
constexpr uint8_t kAlt = 0x38;

} // namespace

void KeyboardHook::interruptEntry(void* self) {
    static_cast<KeyboardHook*>(self)->keyboardInterrupt();
}

void KeyboardHook::installKeyboardHook() {
    state_.oldHandler = ext_.interruptVector(kIrq);
    ext_.setInterruptVector(kIrq, {&interruptEntry, this});
    state_.oldRealModeVector =
        ext_.installRealModeCallback(kIrq, {&interruptEntry, this}, state_.callbackBuffer);
}

void KeyboardHook::removeKeyboardHook() {
    ext_.removeRealModeCallback(kIrq, state_.oldRealModeVector);
    ext_.setInterruptVector(kIrq, state_.oldHandler);
}

void KeyboardHook::keyboardInterrupt() {
    const uint8_t byte = ext_.inb(services::kKeyboardData);
    // Bit 7 set marks a release; the low seven bits index the 128-entry tables.
    const uint8_t scanCode = byte & 0x7F;
    const bool pressed = !(byte & 0x80);
    state_.keyDown[scanCode] = pressed ? 1 : 0;
    if (pressed) {
        state_.keyPressed[scanCode] = 1;
        const uint8_t shift = (state_.keyDown[kLeftShift] || state_.keyDown[kRightShift]) ? 1 : 0;
        // With Shift held, scan code 0x1E reads KeyMap[158]. Entries of zero give no key code.
        const uint8_t code = KeyMap[shift * 128 + scanCode];
        if (code != 0) {
            state_.lastKey = code;
            state_.keyReady = 1;
            // Ctrl with Shift gives 4 + 0 + 1 = 5.
            state_.lastModifiers =
                static_cast<uint8_t>(state_.keyDown[kCtrl] * 4 + state_.keyDown[kAlt] * 2 + shift);
        }
    }
    // Without this end-of-interrupt, the controller sends no further IRQ 1.
    ext_.outb(services::kInterruptController, services::kEndOfInterrupt);
}

uint16_t KeyboardHook::waitForKey() {
    // Spinning on the display status lets the machine's time, and with it the
    // keyboard's interrupts, move on.
    while (!state_.keyReady)
        ext_.inb(services::kInputStatus1);
    // Only one key is kept: a second press before this call overwrites lastKey.
    state_.keyReady = 0;
    return static_cast<uint16_t>(state_.lastKey | (state_.lastModifiers << 8));
}

void KeyboardHook::clearKeyboardState() {
    for (uint8_t& k : state_.keyDown)
        k = 0;
    for (uint8_t& k : state_.keyPressed)
        k = 0;
    state_.lastModifiers = 0;
    state_.keyReady = 0;
}

} // namespace show
