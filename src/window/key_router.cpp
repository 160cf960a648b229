#include "window/key_router.h"

#include "window/set_one_scan_codes.h"

namespace host {

namespace {

KeyAction frontAction(const HostKey& e) {
    if (e.key == SDL_SCANCODE_F11 || (e.key == SDL_SCANCODE_RETURN && e.altHeld))
        return KeyAction::ToggleFullscreen;
    if (e.key == SDL_SCANCODE_F12) return KeyAction::Screenshot;
    return KeyAction::Passed;
}

} // namespace

void KeyRouter::beginPoll(Deliver deliver, void* context) {
    pressedThisPoll_.reset();
    if (heldBack_) {
        send(*heldBack_, deliver, context);
        heldBack_.reset();
    }
}

KeyAction KeyRouter::route(const HostKey& e, Deliver deliver, void* context) {
    const size_t index = static_cast<size_t>(e.key);
    if (index >= SDL_NUM_SCANCODES) return KeyAction::Swallowed;
    if (e.pressed && !e.repeat && frontAction(e) != KeyAction::Passed) {
        frontKeyDown_.set(index);
        return frontAction(e);
    }
    if (frontKeyDown_.test(index)) {
        // Its press never reached the keyboard, so neither do its repeats or release.
        if (!e.pressed) frontKeyDown_.reset(index);
        return KeyAction::Swallowed;
    }
    if (!e.pressed && pressedThisPoll_.test(index)) {
        heldBack_ = e;
        return KeyAction::HeldBack;
    }
    if (!send(e, deliver, context)) return KeyAction::Swallowed;
    if (e.pressed) pressedThisPoll_.set(index);
    return KeyAction::Passed;
}

bool KeyRouter::send(const HostKey& e, Deliver deliver, void* context) {
    uint8_t bytes[2];
    const size_t n = setOneBytes(e.key, e.pressed, bytes);
    for (size_t i = 0; i < n; ++i)
        deliver(context, bytes[i]);
    return n > 0;
}

} // namespace host
