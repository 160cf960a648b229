#pragma once
#include <string>

#include "host/options.h"

namespace host {

// Plays the show in a window with sound; returns the exit code. Without a
// sound device the show runs unchanged, only unheard, and says why; without a
// display it is recorded to a video file instead.
int playInWindow(Options options);

// The window library as the program was built with it: "SDL 2.26.5".
std::string windowLibraryVersion();

} // namespace host
