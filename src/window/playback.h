#pragma once
#include <cstdint>
#include <optional>

#include "capture/frame_rate.h"

namespace host {

// The viewer's hold on the run: pause, a step, a seek, asked for between
// frames and carried out when the run goes on. While the run writes files it
// only pauses: a seek or a step would put two pieces of the show in them.
class Playback {
  public:
    explicit Playback(bool seekable) : seekable_(seekable) {}

    void togglePause();
    // One frame on, when paused.
    void stepForward();
    // To the frame before `shown`, when paused.
    void stepBack(uint64_t shown);
    // By whole seconds either way from `shown` (or from a seek already asked
    // for), kept within frames 1 to `last`.
    void jump(int seconds, FrameRate rate, uint64_t shown, uint64_t last);
    void seekTo(uint64_t frame, uint64_t last);

    enum class Next {
        Hold, // stay on this frame
        Run,  // show the next frame
        Seek, // go to the frame handed out
    };
    // What the run does now; a step or a seek is handed out once.
    Next next(uint64_t& seekFrame);

    bool paused() const { return paused_; }
    // A step or a seek waits to be handed out.
    bool moving() const { return step_ || seek_.has_value(); }
    bool seekable() const { return seekable_; }

  private:
    bool seekable_;
    bool paused_ = false;
    bool step_ = false;
    std::optional<uint64_t> seek_;
};

} // namespace host
