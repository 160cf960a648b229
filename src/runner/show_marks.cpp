#include "runner/show_marks.h"

#include <algorithm>
#include <cstring>

namespace runner {

namespace {

// Takes the trace; the pictures and the sound go nowhere.
struct MarksReader final : Outputs {
    CoreRunner* core = nullptr;
    ShowMarks marks;

    void frame(uint64_t, const pc::FrameView&) override {}
    void audio(const int16_t*, size_t) override {}
    void console(const char*, size_t) override {}
    void trace(uint64_t frame, const char* name, const pc::TraceField*, size_t) override {
        if (std::strcmp(name, "scene_change") == 0)
            marks.sceneChange = frame;
        else if (std::strcmp(name, "picture_request") == 0)
            marks.pictures.push_back(frame);
    }
    bool betweenFrames(pc::Time) override {
        // The runner mixes whatever reaches the outputs; these samples are
        // not wanted, and the voices move on the same without mixing.
        if (pc::Gf1* card = core->machine().gf1()) card->setMixing(false);
        return true;
    }
};

} // namespace

ShowMarks findMarks(RunConfig config, std::span<const KeyAtFrame> presses) {
    // One script: presses before the script's keys of the same frame, as a run delivers them.
    std::vector<KeyAtFrame> keys(presses.begin(), presses.end());
    keys.insert(keys.end(), config.keys.begin(), config.keys.end());
    std::stable_sort(keys.begin(), keys.end(),
                     [](const KeyAtFrame& a, const KeyAtFrame& b) { return a.frame < b.frame; });
    config.keys = std::move(keys);
    config.startAt = 1;
    MarksReader reader;
    CoreRunner core(std::move(config), reader);
    reader.core = &core;
    core.run();
    reader.marks.lastFrame = core.frame();
    return reader.marks;
}

} // namespace runner
