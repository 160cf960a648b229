#include "window/play_in_window.h"

#include <SDL.h>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "capture/output_file.h"
#include "host/native_outputs.h"
#include "window/display_watch.h"
#include "window/sdl_audio_out.h"
#include "window/window_front.h"

namespace host {

namespace {

// SDL falls back to drivers that draw nowhere when there is no display; they
// count only when asked for by name (as tests do).
bool drawsNowhereUnasked(const char* driver) {
    if (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0) return false;
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    return !asked || !std::strstr(asked, driver);
}

// Without a display the show is recorded instead, to a file that replaces nothing.
int recordInstead(Options options, const char* why) {
    options.headless = true;
    if (options.recordPath.empty()) {
        std::string claimFailed;
        options.recordPath = claimFreeName("sarvok", ".mp4", claimFailed);
        if (options.recordPath.empty()) {
            std::fprintf(stderr, "sarvok: cannot open a window (%s); nor record instead: %s\n", why,
                         claimFailed.c_str());
            return 1;
        }
        options.recordInsteadOfWindow = true;
    }
    std::fprintf(stderr, "sarvok: cannot open a window (%s); recording the show to %s instead\n",
                 why, options.recordPath.c_str());
    return runShow(options, nullptr, nullptr);
}

struct SdlSession {
    SdlSession() = default;
    SdlSession(const SdlSession&) = delete;
    SdlSession& operator=(const SdlSession&) = delete;
    // A display that went away is left as it is: the GL driver may crash tidying it.
    ~SdlSession() {
        if (!displayLost()) SDL_Quit();
    }
};

} // namespace

int playInWindow(Options options) {
    // Stop signals are ours: they end the show through its shutdown.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Asked nowhere to show, SDL would still probe every driver, and some say so on the console.
    if (!SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY") && !SDL_getenv("SDL_VIDEODRIVER"))
        return recordInstead(std::move(options),
                             "no display: neither DISPLAY nor WAYLAND_DISPLAY is set");
    watchDisplay();
    const SdlSession session;
    // Video on its own: a combined start-up fails as a whole when only sound is missing.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        const std::string why = std::string("SDL: ") + SDL_GetError();
        return recordInstead(std::move(options), why.c_str());
    }
    if (drawsNowhereUnasked(SDL_GetCurrentVideoDriver())) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return recordInstead(std::move(options), "no display found");
    }
    // Missing speakers are not a missing card: without a sound device the
    // card plays on into the outputs, and the clock keeps the pace.
    std::unique_ptr<SdlAudioOut> audio;
    if (!options.noSound) {
        std::string why;
        audio = SdlAudioOut::open(why);
        if (!audio)
            std::fprintf(stderr,
                         "sarvok: no live sound (SDL: %s); the show runs as with speakers, "
                         "timed by the clock\n",
                         why.c_str());
    }
    WindowFront front(options, audio.get());
    return runShow(options, &front, audio.get());
}

std::string windowLibraryVersion() {
    return "SDL " + std::to_string(SDL_MAJOR_VERSION) + "." + std::to_string(SDL_MINOR_VERSION) +
           "." + std::to_string(SDL_PATCHLEVEL);
}

} // namespace host
