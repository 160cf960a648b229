#pragma once
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "capture/frame_rate.h"

namespace host {

// One line on standard error, redrawn a few times a second: frame, percent,
// speed as a multiple of real time, time left. Says nothing when standard
// error is not a terminal.
class ProgressBar {
  public:
    ProgressBar(std::FILE* out, uint64_t totalFrames);
    static ProgressBar onTerminal(uint64_t totalFrames);

    // True when the bar is drawn (on a terminal).
    bool onScreen() const { return out_ != nullptr; }
    void update(uint64_t frame, FrameRate rate);
    // Draws the last state and ends the line, if one was drawn.
    void finish(uint64_t frame, FrameRate rate);

    // The line for frame of total after seconds of work at the given rate.
    static std::string line(uint64_t frame, uint64_t total, double seconds, FrameRate rate);

  private:
    void draw(uint64_t frame, FrameRate rate, std::chrono::steady_clock::time_point now);

    std::FILE* out_;
    uint64_t total_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastDrawn_;
    bool drawn_ = false;
};

} // namespace host
