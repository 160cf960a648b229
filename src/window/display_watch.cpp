#include "window/display_watch.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <cstdio>
#include <cstdlib>

#include "capture/temporary_files.h"

namespace host {

namespace {

const char* lost = nullptr;
// Only once the window and its renderer are made: the GL driver, half-way
// through making them on a display that has gone, crashes.
bool goesOn = false;
char refusal[200];

// Xlib would exit anyway: the temporary files go first, and we say why.
void endNow() {
    removeTemporaryFilesNow();
    std::fprintf(stderr, "sarvok: %s; nothing was written\n", lost);
}

int onRefusedRequest(Display* display, XErrorEvent* event) {
    if (lost) return 0;
    char text[120] = "";
    XGetErrorText(display, event->error_code, text, sizeof text);
    std::snprintf(refusal, sizeof refusal, "the X server refused a request for the window (%s)",
                  text);
    lost = refusal;
    if (!goesOn) {
        endNow();
        std::exit(1);
    }
    return 0;
}

int onBrokenConnection(Display*) {
    lost = "the connection to the X server broke";
    if (!goesOn) endNow();
    return 0; // Xlib exits next unless told otherwise
}

void goOn(Display*, void*) {}

} // namespace

void watchDisplay() {
    XSetErrorHandler(onRefusedRequest);
    XSetIOErrorHandler(onBrokenConnection);
}

void watchWindow(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    XSetIOErrorExitHandler(info.info.x11.display, goOn, nullptr);
    goesOn = true;
}

const char* displayLost() {
    return lost;
}

} // namespace host
