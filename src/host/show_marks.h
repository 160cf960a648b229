#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "runner/core_runner.h"

namespace host {

// What the seek bar marks: the show's length, where the opening gives way to
// the report, and where each picture is asked for.
struct ShowMarks {
    uint64_t lastFrame = 0;
    uint64_t sceneChange = 0; // 0 when the show ends before it
    std::vector<uint64_t> pictures;
};

// Runs the show of `config` through once, unheard and with no outputs (about
// 25 ms), with the viewer's presses so far on top of its own keys: an Esc
// shortens the show and moves the marks.
ShowMarks findShowMarks(runner::RunConfig config, std::span<const runner::KeyAtFrame> presses);

} // namespace host
