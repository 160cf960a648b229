/*
 * Decides for each host key event whether the front acts on it or it goes to the emulated keyboard
 * as set-1 bytes. frontAction maps scancodes to viewer actions, route keeps that choice for the
 * key's repeats and release, and send encodes the bytes and hands them to the deliver callback.
 * Two bitsets shared between calls track front keys still down and keys passed on in the current
 * poll. beginPoll has to start each poll, so that a release that route held back is sent then.
 */
#include "window/key_router.h"

#include "window/set_one_scan_codes.h"

namespace host {

namespace {

KeyAction frontAction(const HostKey& e) {
    // Checked before the switch, because Return on its own falls to the default and goes to the
    // keyboard.
    if (e.key == SDL_SCANCODE_RETURN && e.altHeld) return KeyAction::ToggleFullscreen;
    switch (e.key) {
    case SDL_SCANCODE_F11:
        return KeyAction::ToggleFullscreen;
    case SDL_SCANCODE_F12:
        return KeyAction::Screenshot;
    case SDL_SCANCODE_SPACE:
        return KeyAction::TogglePause;
    case SDL_SCANCODE_RIGHT:
        return KeyAction::StepForward;
    case SDL_SCANCODE_LEFT:
        return KeyAction::StepBack;
    case SDL_SCANCODE_UP:
        return KeyAction::Forward10s;
    case SDL_SCANCODE_DOWN:
        return KeyAction::Back10s;
    case SDL_SCANCODE_PAGEUP:
        return KeyAction::Forward60s;
    case SDL_SCANCODE_PAGEDOWN:
        return KeyAction::Back60s;
    case SDL_SCANCODE_HOME:
        return KeyAction::ToStart;
    case SDL_SCANCODE_M:
        return KeyAction::ToggleMute;
    case SDL_SCANCODE_EQUALS: // + shares its key with = on most layouts
    case SDL_SCANCODE_KP_PLUS:
        return KeyAction::VolumeUp;
    case SDL_SCANCODE_MINUS:
    case SDL_SCANCODE_KP_MINUS:
        return KeyAction::VolumeDown;
    default:
        return KeyAction::Passed;
    }
}

// Held down, these go on acting as the key repeats; the others act once a press.
bool repeats(KeyAction action) {
    switch (action) {
    case KeyAction::StepForward:
    case KeyAction::StepBack:
    case KeyAction::Forward10s:
    case KeyAction::Back10s:
    case KeyAction::Forward60s:
    case KeyAction::Back60s:
    case KeyAction::VolumeUp:
    case KeyAction::VolumeDown:
        return true;
    default:
        return false;
    }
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
    // A scancode beyond the bitsets' range cannot be tracked, so it is dropped rather than used as
    // an index.
    if (index >= SDL_NUM_SCANCODES) return KeyAction::Swallowed;
    const KeyAction action = frontAction(e);
    // Marking a fresh press of a front key as down is what keeps its later repeats and release
    // away from the keyboard.
    if (e.pressed && !e.repeat && action != KeyAction::Passed) {
        frontKeyDown_.set(index);
        return action;
    }
    // Only stepping, seeking and volume act again on a repeat; a held Space repeats into the
    // branch below and is swallowed.
    if (e.pressed && e.repeat && frontKeyDown_.test(index) && repeats(action)) return action;
    if (frontKeyDown_.test(index)) {
        // Its press never reached the keyboard, so neither do its repeats or release.
        if (!e.pressed) frontKeyDown_.reset(index);
        return KeyAction::Swallowed;
    }
    // A press and a release of the same key in one poll: the press went out, and the release waits
    // for beginPoll.
    if (!e.pressed && pressedThisPoll_.test(index)) {
        heldBack_ = e;
        return KeyAction::HeldBack;
    }
    // Keys with no set-1 bytes are swallowed and never marked as pressed.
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
