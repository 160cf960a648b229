#include "window/live_sound.h"

#include <algorithm>

namespace host {

namespace {

constexpr int32_t kUnity = 1 << 12;
// The level moves this much a frame: silence to full in 256 frames (5.8 ms).
constexpr int32_t kStep = kUnity / 256;

} // namespace

LiveSound::LiveSound(size_t capacity) : ring_(2 * capacity), capacity_(capacity) {}

void LiveSound::write(const int16_t* frames, size_t count) {
    for (size_t i = 0; i < count && count_ < capacity_; ++i, ++count_) {
        const size_t at = (head_ + count_) % capacity_;
        ring_[2 * at] = frames[2 * i];
        ring_[2 * at + 1] = frames[2 * i + 1];
    }
}

void LiveSound::cut() {
    // Only as much as the fade needs; nothing at all when it is already silent.
    const size_t fade = static_cast<size_t>((gain_ + kStep - 1) / kStep);
    fadingOut_ = paused_ ? 0 : std::min(count_, fade);
    count_ = fadingOut_;
}

void LiveSound::setVolume(int volume) {
    volume_ = std::clamp(volume, 0, kMaxVolume);
}

// Perceived loudness grows roughly with the square of the amplitude's steps.
int32_t LiveSound::target() const {
    if (paused_ || muted_ || fadingOut_ > 0) return 0;
    return kUnity * volume_ * volume_ / (kMaxVolume * kMaxVolume);
}

void LiveSound::dropOldest(size_t frames) {
    head_ = (head_ + frames) % capacity_;
    count_ -= frames;
}

void LiveSound::fill(int16_t* out, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const int32_t goal = target();
        gain_ = gain_ < goal ? std::min(goal, gain_ + kStep) : std::max(goal, gain_ - kStep);
        if (gain_ == 0 && fadingOut_ > 0) {
            // Faded out before the cut's end: the rest of the old sound goes unheard.
            dropOldest(fadingOut_);
            fadingOut_ = 0;
        }
        if ((paused_ && gain_ == 0) || count_ == 0) {
            out[2 * i] = out[2 * i + 1] = 0;
            continue;
        }
        for (int c = 0; c < 2; ++c)
            out[2 * i + c] = static_cast<int16_t>(ring_[2 * head_ + c] * gain_ / kUnity);
        dropOldest(1);
        if (fadingOut_ > 0) --fadingOut_;
    }
}

} // namespace host
