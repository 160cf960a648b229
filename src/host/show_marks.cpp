#include "host/show_marks.h"

#include <cstring>

namespace host {

namespace {

class MarkCollector final : public runner::Outputs {
  public:
    explicit MarkCollector(ShowMarks& marks) : marks_(marks) {}
    void frame(uint64_t, const pc::FrameView&) override {}
    void audio(const int16_t*, size_t) override {}
    void console(const char*, size_t) override {}
    void trace(uint64_t frame, const char* name, const pc::TraceField*, size_t) override {
        if (std::strcmp(name, "scene_change") == 0 && marks_.sceneChange == 0)
            marks_.sceneChange = frame;
        else if (std::strcmp(name, "picture_request") == 0)
            marks_.pictures.push_back(frame);
    }

  private:
    ShowMarks& marks_;
};

} // namespace

ShowMarks findShowMarks(runner::RunConfig config, std::span<const runner::KeyAtFrame> presses) {
    // Presses go first within a frame, as the run delivers them; the log sorts stably.
    std::vector<runner::KeyAtFrame> keys(presses.begin(), presses.end());
    keys.insert(keys.end(), config.keys.begin(), config.keys.end());
    config.keys = std::move(keys);
    config.startAt = 1;
    ShowMarks marks;
    MarkCollector collector(marks);
    runner::CoreRunner core(std::move(config), collector);
    // Nobody listens: the card moves its voices on without mixing them.
    if (pc::Gf1* card = core.machine().gf1()) card->setMixing(false);
    core.run();
    marks.lastFrame = core.frame();
    return marks;
}

} // namespace host
