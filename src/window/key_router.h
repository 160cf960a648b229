#pragma once
#include <SDL_scancode.h>
#include <bitset>
#include <cstdint>
#include <optional>

namespace host {

struct HostKey {
    SDL_Scancode key;
    bool pressed;
    bool repeat; // a typematic repeat of a key still held
    bool altHeld;
};

enum class KeyAction {
    Passed,           // its bytes went to the keyboard
    HeldBack,         // kept for the next poll; stop polling until then
    ToggleFullscreen, // the front's own keys
    Screenshot,
    TogglePause,
    StepForward,
    StepBack,
    Forward10s,
    Back10s,
    Forward60s,
    Back60s,
    ToStart,
    ToggleMute,
    VolumeUp,
    VolumeDown,
    Swallowed, // the front's own key, or one a PC keyboard does not have
};

// Routes host key events for one window: F11 and Alt+Enter (fullscreen), F12
// (screenshot) and the viewer's keys (Space, arrows, PgUp, PgDn, Home, M, +,
// -) stay with the front; everything else, Esc included, goes to the keyboard
// as set-1 bytes. A key
// released in the same poll as it was pressed keeps its release for the next poll, so the show,
// which polls the keyboard's data port once a frame, sees every press even when the host sends
// press and release at once.
class KeyRouter {
  public:
    using Deliver = void (*)(void* context, uint8_t byte);

    // Starts a poll: hands over the release held back by the last one.
    void beginPoll(Deliver deliver, void* context);
    KeyAction route(const HostKey& event, Deliver deliver, void* context);

  private:
    static bool send(const HostKey& event, Deliver deliver, void* context);

    std::bitset<SDL_NUM_SCANCODES> pressedThisPoll_;
    std::bitset<SDL_NUM_SCANCODES> frontKeyDown_;
    std::optional<HostKey> heldBack_;
};

} // namespace host
