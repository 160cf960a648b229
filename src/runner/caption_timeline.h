#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pc/sinks.h"
#include "runner/caption_cue.h"

namespace runner {

// Follows the show's text on the screen through its text events and turns it
// into caption cues. Lines that appear in the same frame form one cue; a cue
// ends when one of its lines is cleared, scrolled out or drawn over (the rest
// of its lines go on as a new cue), or when the run ends. A line appears with
// its first character that is not a space; blank lines make no cue. Storage is
// made once; nothing is allocated while the show runs.
class CaptionTimeline {
  public:
    explicit CaptionTimeline(CaptionListener& listener);

    // Takes the show's text events of the frame in progress (text_printed,
    // text_typed, text_cleared, text_scrolled); false for any other event.
    bool take(uint64_t frame, const char* name, const pc::TraceField* fields, size_t count);
    // A new run of the show: an empty screen, cues numbered from 1 again.
    void reset();
    // The run ended with lastFrame on the screen: what is still there ends
    // with it.
    void finish(uint64_t lastFrame);
    // Tells the complete lines on the screen again, as if completed in
    // frame, cue by cue and top to bottom: for a listener that begins to
    // listen in the middle of a run.
    void repeatCompleteLines(uint64_t frame);

  private:
    static constexpr size_t kLineCells = 40;
    static constexpr int kNone = -1;

    struct ScreenLine {
        bool used = false;
        bool big = false;
        bool complete = false;
        bool leaving = false;
        uint32_t top = 0;
        uint32_t left = 0;
        uint32_t cells = 0;
        uint8_t codes[kLineCells] = {};
        int cue = kNone; // while blank, none
    };
    struct CueSlot {
        bool used = false;
        bool open = false;
        uint64_t order = 0;
        size_t members = 0;
        CaptionCue cue;
    };

    void draw(uint64_t frame, bool typed, uint32_t top, uint32_t left, bool big, const char* text);
    void clearRows(uint64_t frame, uint32_t first, uint32_t count);
    void scrollRows(uint64_t frame, uint32_t first, uint32_t count, uint32_t by);
    void leave(uint64_t frame);
    void complete(int line, uint64_t frame);
    void join(int line, uint64_t frame);
    void end(int slot, uint64_t lastFrame);
    void flush();
    int freeCueSlot();
    int oldestCue() const;
    size_t lineText(const ScreenLine& line, char* out) const;

    CaptionListener& listener_;
    std::vector<ScreenLine> lines_;
    std::vector<CueSlot> cues_;
    int typing_ = kNone;
    uint64_t nextOrder_ = 0;
    uint64_t nextNumber_ = 1;
};

} // namespace runner
