/*
 * Collects the viewer's pause, step and seek requests as state that next() hands to the run one at
 * a time, with a waiting seek ahead of a step. A seek clears any step, and a step is not taken
 * while a seek waits. Without seekable_, only pausing has any effect.
 */
#include "window/playback.h"

#include <algorithm>

namespace host {

void Playback::togglePause() {
    paused_ = !paused_;
    step_ = false;
}

void Playback::stepForward() {
    if (paused_ && seekable_ && !seek_) step_ = true;
}

void Playback::stepBack(uint64_t shown) {
    if (!paused_ || !seekable_) return;
    const uint64_t from = seek_.value_or(shown);
    if (from > 1) seek_ = from - 1;
    step_ = false;
}

void Playback::jump(int seconds, FrameRate rate, uint64_t shown, uint64_t last) {
    if (!seekable_) return;
    // Rounded to the nearest frame: 10 s at 60000/1001 gives (600000 + 500) / 1001 = 599 frames.
    const uint64_t frames =
        (uint64_t(seconds < 0 ? -seconds : seconds) * rate.num + rate.den / 2) / rate.den;
    const uint64_t from = seek_.value_or(shown);
    // Going back never goes below frame 1.
    seekTo(seconds < 0 ? (from > frames ? from - frames : 1) : from + frames, last);
}

void Playback::seekTo(uint64_t frame, uint64_t last) {
    if (!seekable_) return;
    seek_ = std::clamp<uint64_t>(frame, 1, std::max<uint64_t>(last, 1));
    step_ = false;
}

Playback::Next Playback::next(uint64_t& seekFrame) {
    if (seek_) {
        seekFrame = *seek_;
        seek_.reset();
        return Next::Seek;
    }
    if (!paused_) return Next::Run;
    if (step_) {
        step_ = false;
        return Next::Run;
    }
    return Next::Hold;
}

} // namespace host
