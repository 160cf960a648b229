/*
 * Builds the window title from a TitleState: the play position and the show's length in minutes
 * and seconds, the frame number with thousands separators, then notes for pause, sound and file
 * writing.
 */
#include "window/window_title.h"

#include <cstdio>

namespace host {

namespace {

std::string minutesSeconds(uint64_t seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%02llu:%02llu", static_cast<unsigned long long>(seconds / 60),
                  static_cast<unsigned long long>(seconds % 60));
    return text;
}

std::string withThousands(uint64_t n) {
    char digits[32];
    const int count =
        std::snprintf(digits, sizeof digits, "%llu", static_cast<unsigned long long>(n));
    std::string text;
    for (int i = 0; i < count; ++i) {
        // Commas are placed counting from the right: for 4980 the count is 4, so a comma goes
        // before index 1, giving 4,980.
        if (i > 0 && (count - i) % 3 == 0) text += ',';
        text += digits[i];
    }
    return text;
}

} // namespace

std::string windowTitle(const TitleState& t) {
    // Frame N starts (N - 1) periods in; the show lasts until its last frame ends.
    const uint64_t now = (t.frame > 0 ? t.frame - 1 : 0) * t.rate.den / t.rate.num;
    // Rounds up, so a last frame that ends part way into a second counts that whole second.
    const uint64_t length = (t.lastFrame * t.rate.den + t.rate.num - 1) / t.rate.num;
    std::string title = "sarvok — " + minutesSeconds(now) + " / " + minutesSeconds(length) +
                        " — frame " + withThousands(t.frame);
    if (t.paused) title += " — paused";
    if (t.muted)
        title += " — muted";
    else if (t.volume < 10)
        title += " — volume " + std::to_string(t.volume * 10) + " %";
    if (t.writesFiles) title += " — writing files: no seeking";
    return title;
}

} // namespace host
