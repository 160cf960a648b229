/*
 * Draws a one-line progress bar. update redraws at most every 200 ms once a line is on screen,
 * finish draws the final state and ends the line, and line builds the text from frame, total,
 * elapsed seconds and rate. With a null stream, which onTerminal picks when standard error is not
 * a terminal, update and finish do nothing.
 */
#include "capture/progress_bar.h"

#include <unistd.h>

namespace host {

namespace {

constexpr auto kRedraw = std::chrono::milliseconds(200);
constexpr int kBarWidth = 20;

std::string minutesSeconds(double seconds) {
    // Rounds to the nearest second, and negatives become 0: 125.4 gives "2:05".
    const long s = seconds < 0 ? 0 : static_cast<long>(seconds + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
    return text;
}

} // namespace

ProgressBar::ProgressBar(std::FILE* out, uint64_t totalFrames)
    : out_(out), total_(totalFrames), start_(std::chrono::steady_clock::now()), lastDrawn_(start_) {
}

ProgressBar ProgressBar::onTerminal(uint64_t totalFrames) {
    return ProgressBar(isatty(STDERR_FILENO) ? stderr : nullptr, totalFrames);
}

std::string ProgressBar::line(uint64_t frame, uint64_t total, double seconds, FrameRate rate) {
    const uint64_t shown = frame < total ? frame : total;
    // A total of 0 counts as complete.
    const double fraction = total ? double(shown) / double(total) : 1.0;
    const int filled = static_cast<int>(fraction * kBarWidth);
    std::string bar(static_cast<size_t>(filled), '#');
    bar.resize(kBarWidth, '-');
    // Seconds of show, taking num/den as frames a second: 300 frames at 30/1 is 10 s, and 10 s
    // done in 5 s of work shows 2.0x.
    const double showSeconds = rate.num ? double(frame) * rate.den / rate.num : 0.0;
    const double speed = seconds > 0 ? showSeconds / seconds : 0.0;
    // Elapsed time scaled by the frames still to go: 100 of 400 frames in 10 s leaves 30 s.
    const double left = frame > 0 ? seconds * double(total - shown) / double(frame) : 0.0;
    char text[160];
    std::snprintf(text, sizeof text, "[%s] frame %llu/%llu %5.1f%%  %.1fx real time  %s left",
                  bar.c_str(), static_cast<unsigned long long>(frame),
                  static_cast<unsigned long long>(total), fraction * 100.0, speed,
                  minutesSeconds(left).c_str());
    return text;
}

void ProgressBar::update(uint64_t frame, FrameRate rate) {
    if (!out_) return;
    const auto now = std::chrono::steady_clock::now();
    // The first draw is never held back.
    if (drawn_ && now - lastDrawn_ < kRedraw) return;
    draw(frame, rate, now);
}

void ProgressBar::finish(uint64_t frame, FrameRate rate) {
    if (!out_ || !drawn_) return;
    draw(frame, rate, std::chrono::steady_clock::now());
    std::fputc('\n', out_);
    drawn_ = false;
}

void ProgressBar::draw(uint64_t frame, FrameRate rate, std::chrono::steady_clock::time_point now) {
    lastDrawn_ = now;
    drawn_ = true;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    // \r returns to the start of the line, and ESC[K clears what a longer earlier line left
    // behind.
    std::fprintf(out_, "\r%s\033[K", line(frame, total_, seconds, rate).c_str());
    std::fflush(out_);
}

} // namespace host
