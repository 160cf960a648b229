#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace runner {

struct KeyAtFrame {
    uint64_t frame;
    uint8_t byte; // set-1 scan-code byte
};

// The keys of a run by the frame they begin with: the run's script, given at
// the start, and the viewer's presses, logged as they come. Every run from
// the start replays both, so a seek lands where the keys took the show; a
// seek backwards drops the presses after the new position, as an editor drops
// what follows a cut.
class KeyLog {
  public:
    explicit KeyLog(std::vector<KeyAtFrame> script);

    // Frames of presses never go back within a run: log them in order.
    void press(uint64_t frame, uint8_t byte);
    void dropPressesAfter(uint64_t frame);
    // Back to the first frame, for a run from the start.
    void rewind() { nextScript_ = nextPress_ = 0; }

    // Hands over the keys of `frame`, presses first; frames in rising order.
    template <typename Deliver> void deliver(uint64_t frame, Deliver&& to) {
        while (nextPress_ < presses_.size() && presses_[nextPress_].frame <= frame) {
            if (presses_[nextPress_].frame == frame) to(presses_[nextPress_].byte);
            ++nextPress_;
        }
        while (nextScript_ < script_.size() && script_[nextScript_].frame <= frame) {
            if (script_[nextScript_].frame == frame) to(script_[nextScript_].byte);
            ++nextScript_;
        }
    }

    std::span<const KeyAtFrame> presses() const { return presses_; }

  private:
    std::vector<KeyAtFrame> script_;
    std::vector<KeyAtFrame> presses_;
    size_t nextScript_ = 0;
    size_t nextPress_ = 0;
};

} // namespace runner
