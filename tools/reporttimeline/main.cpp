// reporttimeline: where a report text's rows, picture requests and last byte
// fall, in frames of the report scene (frame 1 is the scene's first).
//
//     reporttimeline [--want F1,F2,...,LAST] REPORT.txt
//
// The text runs through the show's own typewriter and slideshow on a fresh
// machine, so the frames are the show's. --want lists the frames the picture
// requests should fall on, then the frame of the last byte; each is marked
// with how far off it is, and the exit code is 1 unless all match.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "asset_error.h"
#include "pc/machine.h"
#include "report_text.h"
#include "scenes/report/picture_file.h"
#include "scenes/report/report_scroller.h"
#include "scenes/report/slideshow.h"
#include "services/extender_services.h"

namespace {

// Caps the run so that a text which never ends still returns.
constexpr uint64_t kFrameLimit = 2000000; // a text that restarts never ends
// Used only to print where the closing fade falls after the last byte; the fade itself is not
// measured.
constexpr int kClosingFrames = 128;

struct Request {
    uint64_t frame;
    int picture;
    int line;
};

struct Timeline {
    // Frames count from 1, so 0 can mark a byte the run never reached.
    std::vector<uint64_t> frameOfByte; // 0: never taken
    std::vector<Request> requests;
    uint64_t lastByteFrame = 0;
    uint64_t endFrame = 0;     // the scene's last frame
    uint64_t restartFrame = 0; // the first restart, if any
};

// Keeps each picture_request trace event with the frame that run sets in frame before stepping the
// scene; the source line is filled in afterwards.
class RequestLog : public pc::TraceSink {
  public:
    void event(const char* name, const pc::TraceField* fields, size_t count) override {
        // Every other trace event is dropped.
        if (std::string(name) != "picture_request") return;
        for (size_t i = 0; i < count; ++i)
            if (std::string(fields[i].key) == "picture")
                pictures.push_back({frame, static_cast<int>(fields[i].number), 0});
    }
    uint64_t frame = 0;
    std::vector<Request> pictures;
};

Timeline run(const assetpack::ReportTextBytes& text) {
    RequestLog log;
    pc::MachineConfig config;
    config.trace = &log;
    pc::Machine machine(config);
    services::ExtenderServices ext(machine.extender(), machine.ports(), machine.memory());
    const uint16_t selector = ext.allocateSelector();
    // The selector's base is the VGA window, and both the slideshow and the typewriter draw
    // through it.
    ext.setSelectorBase(selector, pc::LinearMemory::kVgaWindow);

    // The pictures do not change the timing: empty rows and black palettes.
    static const uint8_t table[scenes::report::kPictureCount * scenes::report::kPictureEntrySize] =
        {};
    static const uint8_t
        palettes[scenes::report::kPictureCount * scenes::report::kPicturePaletteStride] = {};
    scenes::report::PictureFile file(ext);
    scenes::report::Slideshow slideshow(ext, selector, file, scenes::report::PictureTable(table),
                                        scenes::report::PicturePalettes(palettes));
    scenes::report::ReportTypewriter typewriter(
        ext, selector, {text.bytes.data(), static_cast<uint32_t>(text.bytes.size())}, slideshow,
        scenes::report::PicturePalettes(palettes));

    Timeline t;
    t.frameOfByte.assign(text.bytes.size(), 0);
    for (uint64_t frame = 1; frame <= kFrameLimit; ++frame) {
        log.frame = frame;
        // A copy is taken so the scroller's position before the frame can be compared with its
        // position after it.
        const scenes::report::ReportScroller before = typewriter.scroller();
        typewriter.reportFrame();
        slideshow.slideshowFrame();
        const scenes::report::ReportScroller& after = typewriter.scroller();
        // A byte counts as taken on this frame only when the frame began with the read position
        // inside the text and no pause pending; only the first such frame is kept for each byte.
        if (before.readPos < text.bytes.size() && before.pauseFrames == 0) {
            if (t.frameOfByte[before.readPos] == 0) t.frameOfByte[before.readPos] = frame;
            if (after.readPos >= text.bytes.size()) t.lastByteFrame = frame;
            // An unpaused frame that does not move the read position forward is taken as the
            // restart; the run stops there, leaving endFrame at 0.
            if (after.readPos <= before.readPos && t.restartFrame == 0) {
                t.restartFrame = frame;
                break;
            }
        }
        // The scene is over once the typewriter's run level drops to 0.
        if (typewriter.runLevel() == 0) {
            t.endFrame = frame;
            break;
        }
    }
    for (Request r : log.pictures) {
        for (size_t i = 0; i < text.bytes.size(); ++i)
            if (t.frameOfByte[i] == r.frame) r.line = text.sourceLines[i];
        t.requests.push_back(r);
    }
    return t;
}

struct Counts {
    int characters = 0, spaces = 0, lineEnds = 0, pauses = 0, singlePauses = 0, pausePairs = 0,
        longerPauseRuns = 0, pictures = 0, restarts = 0;
    int rowsWithWords = 0, rowsOfSpaces = 0, emptyRows = 0, fullRows = 0;
};

// Bytes are sorted as pause 0x0E, picture control 0x0F, restart 0x00, line end 0x0D, and
// everything else as characters; a row closes at a line end or on reaching 40 characters.
Counts count(const std::vector<uint8_t>& bytes) {
    Counts c;
    int run = 0;
    int rowLength = 0;
    bool rowHasWords = false;
    auto closeRow = [&] {
        if (rowLength == 0)
            ++c.emptyRows;
        else if (rowHasWords)
            ++c.rowsWithWords;
        else
            ++c.rowsOfSpaces;
        // Because a 40-character row is closed at once, a 0x0D right after it closes a second,
        // empty row.
        if (rowLength == 40) ++c.fullRows;
        rowLength = 0;
        rowHasWords = false;
    };
    // Sorts a run of consecutive pause bytes by length: 0E 0E 'A' counts one pause pair.
    auto closePauseRun = [&] {
        if (run == 1) ++c.singlePauses;
        if (run == 2) ++c.pausePairs;
        if (run > 2) ++c.longerPauseRuns;
        run = 0;
    };
    for (size_t i = 0; i < bytes.size(); ++i) {
        const uint8_t b = bytes[i];
        if (b == 0x0E) {
            ++c.pauses;
            ++run;
            continue;
        }
        closePauseRun();
        if (b == 0x0F) {
            ++c.pictures;
            // Skips the byte after the control, so a picture number is never counted as a
            // character.
            ++i;
        } else if (b == 0x00) {
            ++c.restarts;
        } else if (b == 0x0D) {
            ++c.lineEnds;
            closeRow();
        } else {
            ++c.characters;
            c.spaces += b == ' ';
            rowHasWords = rowHasWords || b != ' ';
            if (++rowLength == 40) closeRow();
        }
    }
    closePauseRun();
    // A last row with no line end is still counted.
    if (rowLength > 0) closeRow();
    return c;
}

std::vector<std::string> sourceLines(const std::string& text) {
    // The empty entry at index 0 lets the 1-based line numbers index the vector directly.
    std::vector<std::string> lines{""}; // lines count from 1
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

bool parseWant(const std::string& list, std::vector<uint64_t>& want) {
    std::istringstream in(list);
    std::string item;
    while (std::getline(in, item, ',')) {
        // Rejects empty items and anything but digits, so "10,,20" fails; a single trailing comma
        // yields no extra item and passes.
        if (item.empty() || item.find_first_not_of("0123456789") != std::string::npos) return false;
        want.push_back(std::stoull(item));
    }
    return !want.empty();
}

// For example, got 105 against 100 gives "+5 late" and got 98 gives "-2 early".
std::string offBy(uint64_t got, uint64_t wanted) {
    if (got == wanted) return "ok";
    const long long d = static_cast<long long>(got) - static_cast<long long>(wanted);
    char text[48];
    std::snprintf(text, sizeof text, "%+lld %s", d, d > 0 ? "late" : "early");
    return text;
}

int usage() {
    std::cerr << "usage: reporttimeline [--want F1,F2,...,LAST] REPORT.txt\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<uint64_t> want;
    std::string path;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A --want with no value after it falls through to the path test and, starting with '-',
        // ends in usage; so does a second path.
        if (arg == "--want" && i + 1 < argc) {
            if (!parseWant(argv[++i], want)) return usage();
        } else if (path.empty() && !arg.empty() && arg[0] != '-') {
            path = arg;
        } else {
            return usage();
        }
    }
    if (path.empty()) return usage();

    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << path << ": cannot be opened\n";
        return 1;
    }
    std::ostringstream source;
    source << in.rdbuf();
    assetpack::ReportTextBytes text;
    try {
        // A text that cannot be packed ends the run with exit code 1 and the error's message.
        text = assetpack::packReportText(source.str(), path);
    } catch (const assetpack::AssetError& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    const Timeline t = run(text);
    const std::vector<std::string> lines = sourceLines(source.str());

    std::printf("%-6s %-13s %s\n", "line", "frames", "source");
    size_t i = 0;
    // Groups consecutive bytes from the same source line and prints the frames of the group's
    // first and last byte, or "never" when the first byte was not taken.
    while (i < text.bytes.size()) {
        const int line = text.sourceLines[i];
        size_t last = i;
        while (last + 1 < text.bytes.size() && text.sourceLines[last + 1] == line)
            ++last;
        char frames[32];
        if (t.frameOfByte[i] == 0)
            std::snprintf(frames, sizeof frames, "never");
        else
            std::snprintf(frames, sizeof frames, "%llu-%llu",
                          static_cast<unsigned long long>(t.frameOfByte[i]),
                          static_cast<unsigned long long>(t.frameOfByte[last]));
        std::printf("%-6d %-13s %s\n", line, frames, lines[static_cast<size_t>(line)].c_str());
        i = last + 1;
    }

    const Counts c = count(text.bytes);
    std::printf("\n%zu bytes: %d characters (%d spaces), %d line ends, %d pauses (%d single, %d "
                "pairs, %d longer runs), %d picture controls, %d restarts\n",
                text.bytes.size(), c.characters, c.spaces, c.lineEnds, c.pauses, c.singlePauses,
                c.pausePairs, c.longerPauseRuns, c.pictures, c.restarts);
    std::printf("rows: %d with words, %d of spaces only, %d empty; %d of exactly 40 characters\n\n",
                c.rowsWithWords, c.rowsOfSpaces, c.emptyRows, c.fullRows);

    bool allMatch = true;
    for (size_t k = 0; k < t.requests.size(); ++k) {
        const Request& r = t.requests[k];
        std::printf("picture %d requested on frame %llu (line %d)", r.picture,
                    static_cast<unsigned long long>(r.frame), r.line);
        // The last --want entry is kept for the last byte, so only the entries before it are
        // compared with the requests, one by one.
        if (k + 1 < want.size()) {
            std::printf("  want %llu: %s", static_cast<unsigned long long>(want[k]),
                        offBy(r.frame, want[k]).c_str());
            allMatch = allMatch && r.frame == want[k];
        }
        std::printf("\n");
    }
    // A different number of requests than --want names fails the check even when every compared
    // frame matched.
    if (!want.empty() && want.size() != t.requests.size() + 1) {
        std::printf("%zu picture requests; --want names %zu\n", t.requests.size(), want.size() - 1);
        allMatch = false;
    }
    if (t.restartFrame != 0) {
        std::printf("the text restarts on frame %llu and never ends\n",
                    static_cast<unsigned long long>(t.restartFrame));
        // With a restart, any --want makes the exit code 1, whatever the requests matched.
        return want.empty() ? 0 : 1;
    }
    std::printf("last byte taken on frame %llu", static_cast<unsigned long long>(t.lastByteFrame));
    if (!want.empty()) {
        std::printf("  want %llu: %s", static_cast<unsigned long long>(want.back()),
                    offBy(t.lastByteFrame, want.back()).c_str());
        allMatch = allMatch && t.lastByteFrame == want.back();
    }
    // The fade frames are worked out from the last byte's frame plus kClosingFrames; the end frame
    // is 0 if the frame limit was reached.
    std::printf("\nclosing fade on frames %llu-%llu; the scene ends after frame %llu\n",
                static_cast<unsigned long long>(t.lastByteFrame + 1),
                static_cast<unsigned long long>(t.lastByteFrame + kClosingFrames),
                static_cast<unsigned long long>(t.endFrame));
    return want.empty() || allMatch ? 0 : 1;
}
