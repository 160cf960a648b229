#include "host/play_in_window.h"

#include <SDL.h>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "host/run_show.h"
#include "host/sdl_audio_out.h"
#include "host/window_front.h"

namespace host {

namespace {

// SDL falls back to drivers that draw nowhere when there is no display; they
// count only when asked for by name (as tests do).
bool drawsNowhereUnasked(const char* driver) {
    if (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0) return false;
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    return !asked || !std::strstr(asked, driver);
}

void cannotOpenWindow(const char* why) {
    std::fprintf(stderr,
                 "sarvok: cannot open a window (SDL: %s); use --headless to render without one\n",
                 why);
}

struct SdlSession {
    SdlSession() = default;
    SdlSession(const SdlSession&) = delete;
    SdlSession& operator=(const SdlSession&) = delete;
    ~SdlSession() { SDL_Quit(); }
};

} // namespace

int playInWindow(Options options) {
    // Stop signals are ours: they end the show through its shutdown.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const SdlSession session;
    // Video on its own: a combined start-up fails as a whole when only sound is missing.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        cannotOpenWindow(SDL_GetError());
        return 1;
    }
    if (drawsNowhereUnasked(SDL_GetCurrentVideoDriver())) {
        cannotOpenWindow("no display found");
        return 1;
    }
    std::unique_ptr<SdlAudioOut> audio;
    if (!options.noSound) {
        std::string why;
        audio = SdlAudioOut::open(why);
        if (!audio) {
            std::fprintf(stderr, "sarvok: no sound (SDL: %s); running without the sound card\n",
                         why.c_str());
            options.noSound = true;
        }
    }
    WindowFront front(audio.get());
    return runShow(options, &front, audio.get());
}

} // namespace host
