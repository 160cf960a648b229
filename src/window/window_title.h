#pragma once
#include <cstdint>
#include <string>

#include "capture/frame_rate.h"

namespace host {

struct TitleState {
    uint64_t frame;     // on the screen
    uint64_t lastFrame; // of the show as the keys so far shape it
    FrameRate rate;
    bool paused;
    bool writesFiles; // seeking and stepping are off
    int volume;       // 0 to 10
    bool muted;
};

// "sarvok — 01:23 / 04:24 — frame 4,980 — paused": the time of the frame's
// start, the show's length, the frame number. Mute, a lowered volume and
// files being written are said after it.
std::string windowTitle(const TitleState& state);

} // namespace host
