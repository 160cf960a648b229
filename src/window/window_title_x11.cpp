/*
 * Sets a window's title through SDL. Under X11 it also writes the title into the X properties
 * directly: UTF-8 into _NET_WM_NAME and a plain-ASCII form into WM_NAME. It then flushes the
 * display.
 */
#include "window/window_title_x11.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace host {

namespace {

// The title's dashes are the only characters beyond ASCII that it uses.
std::string latin1(const std::string& utf8) {
    std::string text;
    for (size_t i = 0; i < utf8.size(); ++i) {
        // An em dash is three UTF-8 bytes: it becomes one hyphen, and the loop skips its other two
        // bytes. Any other byte from 0x80 up is dropped.
        if (utf8.compare(i, 3, "\u2014") == 0) {
            text += '-';
            i += 2;
        } else if (static_cast<unsigned char>(utf8[i]) < 0x80) {
            text += utf8[i];
        }
    }
    return text;
}

void setProperty(Display* display, Window window, Atom name, Atom type, const std::string& text) {
    XChangeProperty(display, window, name, type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text.data()),
                    static_cast<int>(text.size()));
}

} // namespace

void setWindowTitle(SDL_Window* window, const std::string& utf8) {
    SDL_SetWindowTitle(window, utf8.c_str());
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo needs the caller's SDL version filled in first, or it fails.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Display* display = info.info.x11.display;
    const Window xWindow = info.info.x11.window;
    setProperty(display, xWindow, XInternAtom(display, "_NET_WM_NAME", False),
                XInternAtom(display, "UTF8_STRING", False), utf8);
    setProperty(display, xWindow, XA_WM_NAME, XA_STRING, latin1(utf8));
    XFlush(display);
}

} // namespace host
