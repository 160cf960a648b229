#pragma once
#include <SDL.h>

namespace host {

// Xlib's answer to a broken X connection (the server ended, or killed our
// window) and to a refused request (our window destroyed by someone else) is
// to print and exit on the spot, which would lose every output. Watched, the
// window only reports the loss, and the show ends through its shutdown.
//
// Before SDL opens the display, so that SDL's own handlers pass errors on.
void watchDisplay();
// Once the window and its renderer are made: from then on a lost display no
// longer ends the process. Until then Xlib still exits, but the temporary
// files go first.
void watchWindow(SDL_Window* window);
// Why the display or the window went away; null while they are there.
const char* displayLost();

} // namespace host
