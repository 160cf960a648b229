#pragma once
#include <cstdint>
#include <vector>

#include "runner/core_runner.h"

namespace web {

// The show's streams on the page: frames to the canvas as RGBA, sound to the
// audio worklet, console lines to the page. Between frames it yields to the
// browser (page.js decides how long: the audio clock, or a pause) and then
// takes the keys the page has queued, or seeks where the page asks. Caption
// lines go to the page as they are complete, and each cue's end takes its
// lines off again.
class PageOutputs final : public runner::Outputs {
  public:
    void attach(runner::CoreRunner& core) { core_ = &core; }

    void frame(uint64_t number, const pc::FrameView& view) override;
    void audio(const int16_t* frames, size_t frameCount) override;
    void console(const char* text, size_t length) override;
    void trace(uint64_t frame, const char* name, const pc::TraceField* fields,
               size_t count) override;
    bool betweenFrames(pc::Time now) override;
    void captionLine(uint64_t frame, uint64_t cue, const char* text) override;
    void captionCue(const runner::CaptionCue& cue) override;

  private:
    runner::CoreRunner* core_ = nullptr;
    std::vector<uint32_t> rgba_; // R, G, B, A bytes, as ImageData wants them
    std::vector<int16_t> sound_; // the frame's samples, handed over between frames
    int escapes_ = 0;            // Esc presses and releases the page has been told of
};

} // namespace web
