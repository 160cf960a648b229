#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "runner/core_runner.h"

namespace runner {

// Where a run's landmarks fall, for a seek bar: its length, the change from
// the opening to the report, and each picture the report asks for.
struct ShowMarks {
    uint64_t lastFrame = 0;
    uint64_t sceneChange = 0;       // 0 when the report never begins
    std::vector<uint64_t> pictures; // frames of the picture requests, in order
};

// Runs the show with these keys (the config's script and a front's logged
// presses) silently, the card not mixing, and reads the marks off its trace:
// a few tens of milliseconds natively. The frames are those a straight run
// with the same keys has.
ShowMarks findMarks(RunConfig config, std::span<const KeyAtFrame> presses);

} // namespace runner
