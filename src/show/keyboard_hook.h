#pragma once
#include <cstdint>

#include "services/extender_services.h"

namespace show {

struct KeyboardState {
    services::InterruptHandler oldHandler;
    uint32_t oldRealModeVector = 0;
    uint8_t keyDown[128] = {};
    uint8_t keyPressed[128] = {};
    uint8_t lastKey = 0;
    uint8_t lastModifiers = 0; // bit 0 Shift, bit 1 Alt, bit 2 Ctrl
    uint8_t keyReady = 0;
    uint8_t callbackBuffer[services::ExtenderServices::kCallbackBufferSize] = {};
};

// Set-1 make codes to key codes: 128 entries with Shift up, then 128 with Shift down.
extern const uint8_t KeyMap[256];

// Owns IRQ 1 while the show runs: tracks keys, turns presses into key codes
// and keeps every key away from DOS.
class KeyboardHook {
  public:
    static constexpr int kIrq = 1;

    explicit KeyboardHook(services::ExtenderServices& ext) : ext_(ext) {}

    void installKeyboardHook();
    void removeKeyboardHook();
    void keyboardInterrupt();
    // Key code in the low byte, modifiers in the high byte.
    uint16_t waitForKey();
    void clearKeyboardState();

    const KeyboardState& state() const { return state_; }

  private:
    static void interruptEntry(void* self);

    services::ExtenderServices& ext_;
    KeyboardState state_;
};

} // namespace show
