// How the show's text events become caption cues: what makes one cue, when it
// begins and ends, and the order cues come in.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "runner/caption_timeline.h"

namespace {

// A trace event as the timeline takes it: frame number, event name and its key/value fields.
struct Event {
    uint64_t frame;
    const char* name;
    std::vector<pc::TraceField> fields;
};

Event printed(uint64_t frame, int64_t line, int64_t column, const char* font, const char* text) {
    return {frame,
            "text_printed",
            {{"line", line}, {"column", column}, {"font", font}, {"text", text}}};
}

Event cleared(uint64_t frame, int64_t line, int64_t lines) {
    return {frame, "text_cleared", {{"line", line}, {"lines", lines}}};
}

Event scrolled(uint64_t frame, int64_t line, int64_t lines, int64_t by) {
    return {frame, "text_scrolled", {{"line", line}, {"lines", lines}, {"by", by}}};
}

// text typed into a row from column 0, one character a frame from frame on.
std::vector<Event> typed(uint64_t frame, int64_t line, const char* text) {
    // Each field needs a C string that outlives this call, so each character gets a static
    // two-byte buffer, picked by its low seven bits, whose zeroed second byte ends the string.
    static char characters[128][2] = {};
    std::vector<Event> events;
    for (int64_t i = 0; text[i]; ++i) {
        char* c = characters[text[i] & 0x7F];
        c[0] = text[i];
        // One text_typed event a frame, the column advancing by 8 for each character.
        events.push_back({frame + uint64_t(i),
                          "text_typed",
                          {{"line", line}, {"column", 8 * i}, {"font", "small"}, {"text", c}}});
    }
    return events;
}

// Joins event lists so cases can chain typed sequences in frame order.
std::vector<Event> operator+(std::vector<Event> a, const std::vector<Event>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct Recorder : runner::CaptionListener {
    std::vector<std::string> lines; // "FRAME #CUE TEXT"
    std::vector<std::string> cues;  // "FIRST-LAST LINE | LINE"
    // Records each caption line as it is reported, with its frame and the number of the cue it
    // belongs to.
    void captionLine(uint64_t frame, uint64_t cue, const char* text) override {
        lines.push_back(std::to_string(frame) + " #" + std::to_string(cue) + " " + text);
    }
    // Records each finished cue as its frame span and its lines joined by " | ".
    void captionCue(const runner::CaptionCue& cue) override {
        std::string s = std::to_string(cue.firstFrame) + "-" + std::to_string(cue.lastFrame) + " ";
        for (size_t i = 0; i < cue.lineCount; ++i)
            s += (i ? " | " : "") + std::string(cue.lines[i]);
        cues.push_back(s);
    }
};

struct Case {
    const char* name;
    std::vector<Event> events;
    uint64_t lastFrame; // the run ends with it
    std::vector<std::string> cues;
    std::vector<std::string> lines;
};

// Typed "  HI" from frame 20 shows nothing for the spaces at 20 and 21, so the cue starts with H
// at 22; the line is reported at 24, when typing moves to row 180, and X, never followed, is
// reported at the finish frame 30. In the scroll case the scroll at 5 drops A and lifts B to D,
// the one at 7 drops B, and the clear at 9 ends the rest at frame 8.
const std::vector<Case> kCases = {
    {"a printed block is one cue from its frame to the one before it is cleared",
     {printed(10, 106, 148, "small", "ABC"), printed(10, 122, 120, "big", "DEFGH"),
      cleared(50, 106, 30)},
     100,
     {"10-49 ABC | DEFGH"},
     {"10 #1 ABC", "10 #1 DEFGH"}},
    {"a typed line begins with its first character that shows and is complete when typing "
     "moves on",
     typed(20, 172, "  HI") + typed(24, 180, "X"),
     30,
     {"22-30 HI", "24-30 X"},
     {"24 #1 HI", "30 #2 X"}},
    {"a scroll takes the top row off and moves the others up",
     typed(1, 172, "A") + typed(2, 180, "B") + typed(3, 188, "C") + typed(4, 196, "D") +
         std::vector<Event>{scrolled(5, 172, 32, 8)} + typed(6, 196, "E") +
         std::vector<Event>{scrolled(7, 172, 32, 8), cleared(9, 0, 204)},
     20,
     {"1-4 A", "2-6 B", "3-8 C", "4-8 D", "6-8 E"},
     {"2 #1 A", "3 #2 B", "4 #3 C", "6 #4 D", "9 #5 E"}},
    {"a cue that loses a line goes on with the others as a new cue",
     {printed(5, 106, 148, "small", "TOP"), printed(5, 122, 120, "big", "BOTTOM"),
      cleared(8, 106, 8)},
     12,
     {"5-7 TOP | BOTTOM", "8-12 BOTTOM"},
     {"5 #1 TOP", "5 #1 BOTTOM"}},
    {"text drawn over a line ends it",
     {printed(3, 106, 100, "small", "OLD"), printed(6, 106, 116, "small", "NEW")},
     9,
     {"3-5 OLD", "6-9 NEW"},
     {"3 #1 OLD", "6 #2 NEW"}},
    {"text gone in the frame it came, and blank lines, make no cue",
     {printed(4, 106, 0, "small", "GONE"), cleared(4, 106, 8), printed(5, 122, 0, "small", "   ")},
     9,
     {},
     {"4 #1 GONE"}},
    {"cues come in the order they began, even when a later one ends first",
     {printed(2, 106, 0, "small", "FIRST"), printed(3, 150, 0, "small", "SECOND"),
      cleared(5, 150, 8), cleared(9, 106, 8)},
     12,
     {"2-8 FIRST", "3-4 SECOND"},
     {"2 #1 FIRST", "3 #2 SECOND"}},
    {"text printed before frame 1 shows from frame 1",
     {printed(0, 106, 60, "small", "EARLY"), cleared(400, 52, 100)},
     900,
     {"1-399 EARLY"},
     {"1 #1 EARLY"}},
    {"the fonts' pictures come as UTF-8, other characters as they are",
     {printed(1, 106, 0, "small", "A&<[\\]^_"), printed(1, 122, 0, "big", "[")},
     2,
     {"1-2 A&<\u2592\u26A1\u00A9\u2665\u2620 | \u00DC"},
     {"1 #1 A&<\u2592\u26A1\u00A9\u2665\u2620", "1 #1 \u00DC"}},
};

TEST(CaptionTimeline, TurnsTextEventsIntoCues) {
    // A fresh recorder and timeline for each case, so cue numbers start again at 1.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Recorder recorder;
        runner::CaptionTimeline timeline(recorder);
        // Every text event in a case must be claimed by take.
        for (const Event& e : c.events)
            ASSERT_TRUE(timeline.take(e.frame, e.name, e.fields.data(), e.fields.size()));
        // Cues still open end at lastFrame, which is why several expected cues end on the run's
        // last frame.
        timeline.finish(c.lastFrame);
        EXPECT_EQ(recorder.cues, c.cues);
        EXPECT_EQ(recorder.lines, c.lines);
    }
}

TEST(CaptionTimeline, LeavesOtherEventsToTheTrace) {
    Recorder recorder;
    runner::CaptionTimeline timeline(recorder);
    const pc::TraceField field{"block", int64_t{1}};
    // take refuses events that are not text events and leaves them to the trace; the bare name
    // "text" is refused too.
    EXPECT_FALSE(timeline.take(5, "credits_block", &field, 1));
    EXPECT_FALSE(timeline.take(5, "text", nullptr, 0));
}

} // namespace
