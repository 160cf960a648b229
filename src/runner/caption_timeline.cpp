/*
 * Follows the show's text through a fixed table of screen lines and a fixed table of cue slots,
 * both sized at construction. Each text event marks the lines it covers as leaving or adds
 * characters to a line; leave() ends the cues of leaving lines at the previous frame and gathers
 * their surviving lines into a cue that starts in this frame. Lines that get text in the same
 * frame share one open cue, up to eight lines. Ended cues wait in their slots until flush() hands
 * them to the listener in the order they began. A run calls reset(), then take() for each event,
 * then finish().
 */
#include "runner/caption_timeline.h"

#include <algorithm>
#include <cstring>

namespace runner {

namespace {

// The screen can hold 25 rows of small text; room for those and spares.
constexpr size_t kScreenLines = 32;
// Cues on the screen, and ended ones that wait for an earlier one to end.
constexpr size_t kCueSlots = 64;

// The step between characters, in the same units as left, so a line ends at left + cells ×
// advance.
uint32_t advanceOf(bool big) {
    return big ? 16 : 8;
}

// The rows a line covers; the overlap tests in draw and clearRows use it.
uint32_t heightOf(bool big) {
    return big ? 14 : 8;
}

// Linear search; the first field with the key wins, nullptr when there is none.
const pc::TraceField* field(const pc::TraceField* fields, size_t count, const char* key) {
    for (size_t i = 0; i < count; ++i)
        if (std::strcmp(fields[i].key, key) == 0) return &fields[i];
    return nullptr;
}

// A missing, textual or negative field reads as 0, so a scroll without "by" moves nothing.
uint32_t numberOf(const pc::TraceField* fields, size_t count, const char* key) {
    const pc::TraceField* f = field(fields, count, key);
    return f && !f->text && f->number >= 0 ? static_cast<uint32_t>(f->number) : 0;
}

// A missing or numeric field reads as "", so a missing text draws nothing and a missing font means
// small.
const char* textOf(const pc::TraceField* fields, size_t count, const char* key) {
    const pc::TraceField* f = field(fields, count, key);
    return f && f->text ? f->text : "";
}

// The fonts' pictures, codes 0x5B..0x5F: shaded square (U-umlaut in the big
// font), flash, circled C, heart, skull.
constexpr const char* kPictures[5] = {"\xE2\x96\x92", "\xE2\x9A\xA1", "\xC2\xA9", "\xE2\x99\xA5",
                                      "\xE2\x98\xA0"};
constexpr const char* kBigSquare = "\xC3\x9C";

// Puts a character of the fonts as UTF-8 at out (when given); returns its
// length in bytes.
size_t putUtf8(uint8_t code, bool big, char* out) {
    // Codes 0x20 to 0x5A are their own ASCII bytes; 0x5B to 0x5F are pictures and anything else is
    // "?". No result is longer than 3 bytes, which keeps 40 cells within kCaptionLineBytes.
    if (code >= 0x20 && code < 0x5B) {
        if (out) *out = static_cast<char>(code);
        return 1;
    }
    const char* picture = "?";
    if (code == 0x5B && big)
        picture = kBigSquare;
    else if (code >= 0x5B && code <= 0x5F)
        picture = kPictures[code - 0x5B];
    const size_t length = std::strlen(picture);
    if (out) std::memcpy(out, picture, length);
    return length;
}

} // namespace

// Both tables are sized only here; reset refills them without resizing.
CaptionTimeline::CaptionTimeline(CaptionListener& listener)
    : listener_(listener), lines_(kScreenLines), cues_(kCueSlots) {}

void CaptionTimeline::reset() {
    std::fill(lines_.begin(), lines_.end(), ScreenLine{});
    std::fill(cues_.begin(), cues_.end(), CueSlot{});
    typing_ = kNone;
    nextOrder_ = 0;
    nextNumber_ = 1;
}

bool CaptionTimeline::take(uint64_t frame, const char* name, const pc::TraceField* fields,
                           size_t count) {
    const bool printed = std::strcmp(name, "text_printed") == 0;
    if (printed || std::strcmp(name, "text_typed") == 0) {
        draw(frame, !printed, numberOf(fields, count, "line"), numberOf(fields, count, "column"),
             std::strcmp(textOf(fields, count, "font"), "big") == 0, textOf(fields, count, "text"));
    } else if (std::strcmp(name, "text_cleared") == 0) {
        clearRows(frame, numberOf(fields, count, "line"), numberOf(fields, count, "lines"));
    } else if (std::strcmp(name, "text_scrolled") == 0) {
        scrollRows(frame, numberOf(fields, count, "line"), numberOf(fields, count, "lines"),
                   numberOf(fields, count, "by"));
    } else {
        return false;
    }
    return true;
}

void CaptionTimeline::draw(uint64_t frame, bool typed, uint32_t top, uint32_t left, bool big,
                           const char* text) {
    // An empty text returns before it can mark anything on the screen as leaving.
    const uint32_t length = static_cast<uint32_t>(std::strlen(text));
    if (length == 0) return;
    const uint32_t advance = advanceOf(big);
    int target = kNone;
    if (typed && typing_ != kNone) {
        const ScreenLine& t = lines_[typing_];
        // Typing continues only on the same row and font, right where the line ends: 3 small cells
        // typed at left 16 continue at left 40 (16 + 3 × 8). Any other typed text completes the
        // old line.
        if (t.top == top && t.big == big && left == t.left + t.cells * advance)
            target = typing_;
        else
            complete(typing_, frame);
    }
    if (target == kNone) {
        // Whatever the new characters cover is gone.
        const uint32_t right = left + length * advance;
        // A line that the new text overlaps even in part leaves whole.
        for (ScreenLine& l : lines_)
            l.leaving = l.used && l.top < top + heightOf(big) && top < l.top + heightOf(l.big) &&
                        l.left < right && left < l.left + l.cells * advanceOf(l.big);
        leave(frame);
        const auto unused =
            std::find_if(lines_.begin(), lines_.end(), [](const ScreenLine& l) { return !l.used; });
        // With all 32 lines in use, the text is dropped.
        if (unused == lines_.end()) return;
        *unused = ScreenLine{};
        unused->used = true;
        unused->big = big;
        unused->top = top;
        unused->left = left;
        target = static_cast<int>(unused - lines_.begin());
    }
    if (typed) typing_ = target;
    ScreenLine& line = lines_[target];
    // Characters beyond 40 cells are dropped.
    for (uint32_t i = 0; i < length && line.cells < kLineCells; ++i)
        line.codes[line.cells++] = static_cast<uint8_t>(text[i]);
    // join skips blank lines, so a line of spaces gets a cue only once a character that is not a
    // space reaches it.
    if (line.cue == kNone) join(target, frame);
    // A printed line is complete at once; a typed one stays open until typing moves on or it
    // leaves.
    if (!typed) complete(target, frame);
}

void CaptionTimeline::clearRows(uint64_t frame, uint32_t first, uint32_t count) {
    // Any line whose rows meet first .. first + count - 1 leaves.
    for (ScreenLine& l : lines_)
        l.leaving = l.used && l.top < first + count && first < l.top + heightOf(l.big);
    leave(frame);
}

void CaptionTimeline::scrollRows(uint64_t frame, uint32_t first, uint32_t count, uint32_t by) {
    // The top by rows of the region scroll out; with first 100, count 50 and by 10, lines at
    // 100..109 leave and those at 110..149 move to 100..139 and keep their cues.
    for (ScreenLine& l : lines_)
        l.leaving = l.used && l.top >= first && l.top < first + by;
    leave(frame);
    for (ScreenLine& l : lines_)
        if (l.used && l.top >= first + by && l.top < first + count) l.top -= by;
}

// Lines marked leaving go; so do their cues, and the lines of those cues that
// stay make a new cue from this frame.
void CaptionTimeline::leave(uint64_t frame) {
    bool any = false;
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (!lines_[i].leaving) continue;
        any = true;
        // A typed line that leaves is reported before it goes.
        if (static_cast<int>(i) == typing_) {
            complete(typing_, frame);
            typing_ = kNone;
        }
    }
    if (!any) return;
    for (const ScreenLine& l : lines_)
        if (l.leaving && l.cue != kNone && cues_[l.cue].open)
            end(l.cue, frame == 0 ? 0 : frame - 1);
    // Clearing happens after end() has read the leaving lines; survivors of an ended cue lose it
    // and rejoin below as a cue from this frame.
    for (ScreenLine& l : lines_) {
        if (l.leaving)
            l = ScreenLine{};
        else if (l.cue != kNone && !cues_[l.cue].open)
            l.cue = kNone;
    }
    for (size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].used && lines_[i].cue == kNone) join(static_cast<int>(i), frame);
    flush();
}

void CaptionTimeline::repeatCompleteLines(uint64_t frame) {
    char text[kCaptionLineBytes];
    uint64_t number = 0; // cues by number, each once
    // Picks open cues in rising number, each pass taking the smallest number above the last one,
    // so nothing is allocated.
    for (;;) {
        int cue = kNone;
        for (size_t s = 0; s < cues_.size(); ++s)
            if (cues_[s].used && cues_[s].open && cues_[s].cue.number > number &&
                (cue == kNone || cues_[s].cue.number < cues_[cue].cue.number))
                cue = static_cast<int>(s);
        if (cue == kNone) return;
        number = cues_[cue].cue.number;
        int64_t top = -1; // its lines by row, each once
        for (;;) {
            int next = kNone;
            for (size_t i = 0; i < lines_.size(); ++i) {
                const ScreenLine& l = lines_[i];
                // A line of the cue at the same top as one already told is not told.
                if (l.used && l.complete && l.cue == cue && int64_t(l.top) > top &&
                    (next == kNone || l.top < lines_[next].top))
                    next = static_cast<int>(i);
            }
            if (next == kNone) break;
            top = lines_[next].top;
            lineText(lines_[next], text);
            listener_.captionLine(std::max<uint64_t>(frame, 1), number, text);
        }
    }
}

void CaptionTimeline::complete(int index, uint64_t frame) {
    ScreenLine& line = lines_[index];
    // Each line is told at most once, and a blank one without a cue never.
    if (line.complete || line.cue == kNone) return;
    line.complete = true;
    char text[kCaptionLineBytes];
    lineText(line, text);
    listener_.captionLine(std::max<uint64_t>(frame, 1), cues_[line.cue].cue.number, text);
}

// The line has something to show from this frame: it joins the cue that began
// in the same frame, or begins one.
void CaptionTimeline::join(int index, uint64_t frame) {
    ScreenLine& line = lines_[index];
    if (lineText(line, nullptr) == 0) return;
    const uint64_t first = std::max<uint64_t>(frame, 1);
    int slot = kNone;
    // A ninth line in one frame starts another cue, since a cue holds kCueLines lines.
    for (size_t s = 0; s < cues_.size() && slot == kNone; ++s)
        if (cues_[s].open && cues_[s].cue.firstFrame == first && cues_[s].members < kCueLines)
            slot = static_cast<int>(s);
    if (slot == kNone) {
        slot = freeCueSlot();
        // With no slot to be had, the line stays without a cue and is never told or listed.
        if (slot == kNone) return;
        CueSlot& c = cues_[slot];
        c = CueSlot{};
        c.used = true;
        c.open = true;
        c.order = nextOrder_++;
        c.cue.number = nextNumber_++;
        c.cue.firstFrame = first;
    }
    ++cues_[slot].members;
    line.cue = slot;
}

// The cue's lines as they are now, top to bottom.
void CaptionTimeline::end(int slot, uint64_t lastFrame) {
    CueSlot& c = cues_[slot];
    c.open = false;
    c.cue.lastFrame = lastFrame;
    c.cue.lineCount = 0;
    const ScreenLine* previous = nullptr;
    // members also counts lines gone since they joined, so the loop stops when no further line is
    // found; lines are taken in order of top, then left.
    for (size_t n = 0; n < c.members; ++n) {
        const ScreenLine* next = nullptr;
        for (const ScreenLine& l : lines_) {
            if (!l.used || l.cue != slot) continue;
            const auto before = [](const ScreenLine* a, const ScreenLine* b) {
                return a->top < b->top || (a->top == b->top && a->left < b->left);
            };
            if ((!previous || before(previous, &l)) && (!next || before(&l, next))) next = &l;
        }
        if (!next) break;
        lineText(*next, c.cue.lines[c.cue.lineCount++]);
        previous = next;
    }
}

// Hands over the ended cues that no earlier cue still waits before.
void CaptionTimeline::flush() {
    // Hands cues over in the order they began and stops at the first one still open.
    for (int slot = oldestCue(); slot != kNone && !cues_[slot].open; slot = oldestCue()) {
        const CaptionCue& cue = cues_[slot].cue;
        // A cue that left in the frame it began has lastFrame below firstFrame and is dropped, as
        // is one with no lines.
        if (cue.lastFrame >= cue.firstFrame && cue.lineCount > 0) listener_.captionCue(cue);
        cues_[slot].used = false;
    }
}

// A free slot; when all are taken, the oldest ended cue is handed over now,
// ahead of an earlier one still on the screen.
int CaptionTimeline::freeCueSlot() {
    int oldestEnded = kNone;
    for (size_t s = 0; s < cues_.size(); ++s) {
        // Without a free slot and with every cue open, kNone comes back.
        if (!cues_[s].used) return static_cast<int>(s);
        if (!cues_[s].open && (oldestEnded == kNone || cues_[s].order < cues_[oldestEnded].order))
            oldestEnded = static_cast<int>(s);
    }
    if (oldestEnded != kNone) {
        const CaptionCue& cue = cues_[oldestEnded].cue;
        if (cue.lastFrame >= cue.firstFrame && cue.lineCount > 0) listener_.captionCue(cue);
        cues_[oldestEnded].used = false;
    }
    return oldestEnded;
}

int CaptionTimeline::oldestCue() const {
    int oldest = kNone;
    for (size_t s = 0; s < cues_.size(); ++s)
        if (cues_[s].used && (oldest == kNone || cues_[s].order < cues_[oldest].order))
            oldest = static_cast<int>(s);
    return oldest;
}

// Numbering goes on after finish; only reset starts it again at 1.
void CaptionTimeline::finish(uint64_t lastFrame) {
    if (typing_ != kNone) complete(typing_, lastFrame);
    typing_ = kNone;
    for (size_t s = 0; s < cues_.size(); ++s)
        if (cues_[s].used && cues_[s].open) end(static_cast<int>(s), lastFrame);
    flush();
    for (ScreenLine& l : lines_)
        l = ScreenLine{};
}

// The line's text without leading and trailing spaces, as UTF-8 into out (when
// given); returns its length in bytes.
size_t CaptionTimeline::lineText(const ScreenLine& line, char* out) const {
    // out, when given, needs room for kCaptionLineBytes; with a null out only the length is
    // measured.
    uint32_t first = 0;
    uint32_t last = line.cells;
    while (first < last && line.codes[first] == ' ')
        ++first;
    while (last > first && line.codes[last - 1] == ' ')
        --last;
    size_t length = 0;
    for (uint32_t i = first; i < last; ++i)
        length += putUtf8(line.codes[i], line.big, out ? out + length : nullptr);
    if (out) out[length] = 0;
    return length;
}

} // namespace runner
