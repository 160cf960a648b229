#pragma once
#include <SDL.h>
#include <string>

namespace host {

// Sets the window's title. Under X the title goes in as UTF-8 whatever the
// process's locale (SDL's own conversion keeps it ASCII-only in the C locale),
// and as Latin-1 for window managers that read only the old property.
void setWindowTitle(SDL_Window* window, const std::string& utf8);

} // namespace host
