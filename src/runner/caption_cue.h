#pragma once
#include <cstddef>
#include <cstdint>

namespace runner {

// A line of at most 40 characters, each up to 3 bytes of UTF-8, and a zero.
inline constexpr size_t kCaptionLineBytes = 121;
inline constexpr size_t kCueLines = 8;

// Text that was on the screen together, from the frame it appeared to the
// last frame that showed it. Frame N is shown from (N - 1) to N frame periods
// after the start of frame 1.
struct CaptionCue {
    uint64_t number = 0;     // 1, 2 ... in the order cues begin
    uint64_t firstFrame = 0; // the first frame that shows it
    uint64_t lastFrame = 0;  // the last frame that shows it
    size_t lineCount = 0;
    // Top to bottom, as UTF-8 without leading or trailing spaces; never empty.
    char lines[kCueLines][kCaptionLineBytes] = {};
};

// What a front does with the show's text (both optional).
class CaptionListener {
  public:
    virtual ~CaptionListener() = default;
    // A line is complete on the screen: a printed line in the frame it is
    // printed, a typed one when typing moves to another row or it leaves.
    // cue is the number of the cue it belongs to.
    virtual void captionLine(uint64_t /*frame*/, uint64_t /*cue*/, const char* /*text*/) {}
    // A cue once it has left the screen (or the run ended). Cues come in the
    // order they began (unless dozens wait behind one that stays up), so a
    // file or a subtitle stream takes them as they come.
    virtual void captionCue(const CaptionCue& /*cue*/) {}
};

} // namespace runner
