// The captions of a whole-show run against what the show puts on the screen:
// every word of the credits and of the report, in order, and at the middle of
// each cue the screen's text rows, read back with the fonts.
#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "runner/core_runner.h"
#include "runner/picture_block.h"
#include "support/screen_text.h"

namespace {

struct ShowRun : runner::Outputs {
    std::vector<runner::CaptionCue> cues;
    std::vector<uint64_t> creditsBlocks; // the frames blocks are printed in
    uint64_t sceneChange = 0;
    uint64_t lastFrame = 0;
    // Read back at these frames: the opening's text slots before the scene
    // change, the report's rows after it.
    std::set<uint64_t> readAt;
    std::map<uint64_t, std::vector<std::string>> rows;
    testing_support::ScreenText reader;

    void frame(uint64_t number, const pc::FrameView& view) override {
        lastFrame = number;
        if (!readAt.count(number)) return;
        std::vector<std::string>& read = rows[number];
        const bool report = sceneChange != 0 && number >= sceneChange;
        for (uint32_t i = 0; i < (report ? 4u : 6u); ++i) {
            const std::string text = report ? reader.row(view.pixels, 172 + 8 * i, false)
                                            : reader.row(view.pixels, 106 + 16 * i, true);
            if (!text.empty()) read.push_back(text);
        }
    }
    void audio(const int16_t*, size_t) override {}
    void console(const char*, size_t) override {}
    void trace(uint64_t frame, const char* name, const pc::TraceField*, size_t) override {
        if (std::string(name) == "scene_change") sceneChange = frame;
        if (std::string(name) == "credits_block") creditsBlocks.push_back(frame);
    }
    void captionCue(const runner::CaptionCue& cue) override { cues.push_back(cue); }
};

void runWholeShow(ShowRun& run) {
    runner::RunConfig config;
    config.gusBase = 0x220;
    config.pictureBlock = runner::packedPictureBlock();
    runner::CoreRunner core(config, run);
    ASSERT_EQ(core.run(), 0);
}

std::string withoutSpaces(const std::string& text) {
    std::string out;
    for (const char c : text)
        if (c != ' ' && c != '\n') out += c;
    return out;
}

// A text source as the show types or prints it (markup in assets/README.md),
// without spaces: comments, font and block lines and controls dropped, the
// fonts' pictures as captions write them.
std::string sourceText(const char* name) {
    std::ifstream in(std::string(SARVOK_SOURCE_DIR) + "/assets/text/" + name);
    EXPECT_TRUE(in) << name;
    const std::map<std::string, std::string> pictures = {
        {"{square}", "\u2592"},    {"{U-umlaut}", "\u00DC"}, {"{flash}", "\u26A1"},
        {"{circled-c}", "\u00A9"}, {"{heart}", "\u2665"},    {"{skull}", "\u2620"}};
    const std::regex markup(R"(\{[^}]*\})");
    std::string text;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#' || line == "--- big" || line.rfind("===", 0) == 0)
            continue;
        std::string plain;
        std::sregex_iterator it(line.begin(), line.end(), markup), end;
        size_t at = 0;
        for (; it != end; ++it) {
            plain += line.substr(at, size_t(it->position()) - at);
            const auto picture = pictures.find(it->str());
            if (picture != pictures.end()) plain += picture->second;
            at = size_t(it->position() + it->length());
        }
        text += withoutSpaces(plain + line.substr(at));
    }
    return text;
}

TEST(WholeShowCaptions, HoldEveryWordOfTheCreditsAndTheReportInOrder) {
    ShowRun run;
    runWholeShow(run);
    std::string captions;
    for (const runner::CaptionCue& cue : run.cues)
        for (size_t i = 0; i < cue.lineCount; ++i)
            captions += withoutSpaces(cue.lines[i]);
    EXPECT_EQ(captions, sourceText("credits.txt") + sourceText("report.txt"));

    // A credits block from the frame it is printed in; the last one until the
    // scene ends, the report's last lines until the show does.
    ASSERT_EQ(run.creditsBlocks.size(), 11u);
    ASSERT_GT(run.cues.size(), 11u);
    for (size_t i = 0; i < 11; ++i) {
        EXPECT_EQ(run.cues[i].firstFrame, run.creditsBlocks[i]) << "block " << i + 1;
        if (i < 10) EXPECT_LT(run.cues[i].lastFrame, run.creditsBlocks[i + 1]);
    }
    EXPECT_EQ(run.cues[10].lastFrame, run.sceneChange - 1);
    EXPECT_EQ(run.cues.back().lastFrame, run.lastFrame);
    for (size_t i = 1; i < run.cues.size(); ++i)
        EXPECT_LE(run.cues[i - 1].firstFrame, run.cues[i].firstFrame) << "cue " << i + 1;
}

// The rows read back equal the lines of the cues on the screen; the last of
// them may still be being typed (its beginning, and perhaps the cursor).
bool sameText(std::vector<std::string> rows, const std::vector<std::string>& lines,
              bool cursorAllowed) {
    if (cursorAllowed && !rows.empty() && rows.back().back() == '-') {
        std::string withoutCursor = rows.back().substr(0, rows.back().size() - 1);
        withoutCursor.erase(withoutCursor.find_last_not_of(' ') + 1);
        std::vector<std::string> other = rows;
        if (withoutCursor.empty())
            other.pop_back();
        else
            other.back() = withoutCursor;
        if (sameText(other, lines, false)) return true;
    }
    if (rows.size() != lines.size()) return false;
    for (size_t i = 0; i < rows.size(); ++i) {
        const bool last = i + 1 == rows.size();
        if (rows[i] != lines[i] && !(last && lines[i].rfind(rows[i], 0) == 0)) return false;
    }
    return true;
}

TEST(WholeShowCaptions, AtTheMiddleOfEachCueTheScreenShowsItsLines) {
    ShowRun first;
    runWholeShow(first);
    ASSERT_FALSE(first.cues.empty());
    ShowRun second;
    second.sceneChange = first.sceneChange;
    for (const runner::CaptionCue& cue : first.cues)
        second.readAt.insert((cue.firstFrame + cue.lastFrame) / 2);
    runWholeShow(second);

    for (const runner::CaptionCue& cue : first.cues) {
        const uint64_t middle = (cue.firstFrame + cue.lastFrame) / 2;
        std::vector<std::string> lines;
        for (const runner::CaptionCue& other : first.cues)
            if (other.firstFrame <= middle && middle <= other.lastFrame)
                for (size_t i = 0; i < other.lineCount; ++i)
                    lines.push_back(other.lines[i]);
        const std::vector<std::string>& rows = second.rows[middle];
        const auto listed = [](const std::vector<std::string>& texts) {
            std::string out;
            for (const std::string& t : texts)
                out += "\n  [" + t + "]";
            return out;
        };
        EXPECT_TRUE(sameText(rows, lines, middle >= first.sceneChange))
            << "cue " << cue.number << " (frames " << cue.firstFrame << "-" << cue.lastFrame
            << "), frame " << middle << "; the cues up say:" << listed(lines)
            << "\nthe screen reads:" << listed(rows);
    }
}

} // namespace

// Lines already up when the outputs begin (a run from --start-at, a seek on
// the page) are told in that first frame, as a whole run told them before.
struct LineRun : runner::Outputs {
    struct Line {
        uint64_t frame;
        uint64_t cue;
        std::string text;
    };
    std::vector<Line> lines;
    std::map<uint64_t, uint64_t> lastFrames; // by cue
    void frame(uint64_t, const pc::FrameView&) override {}
    void audio(const int16_t*, size_t) override {}
    void console(const char*, size_t) override {}
    void trace(uint64_t, const char*, const pc::TraceField*, size_t) override {}
    void captionLine(uint64_t frame, uint64_t cue, const char* text) override {
        lines.push_back({frame, cue, text});
    }
    void captionCue(const runner::CaptionCue& cue) override {
        lastFrames[cue.number] = cue.lastFrame;
    }
};

TEST(WholeShowCaptions, OutputsThatBeginLateAreToldTheCompleteLinesUp) {
    runner::RunConfig config;
    config.gusBase = 0x220;
    config.pictureBlock = runner::packedPictureBlock();
    config.stopAfter = 5000;
    LineRun whole;
    runner::CoreRunner(config, whole).run();
    // In the credits, and in the report with a screen of typed lines up.
    for (const uint64_t start : {900u, 4700u}) {
        SCOPED_TRACE(start);
        std::vector<std::string> expected;
        for (const LineRun::Line& l : whole.lines)
            if (l.frame < start && whole.lastFrames[l.cue] >= start)
                expected.push_back(std::to_string(l.cue) + " " + l.text);
        ASSERT_FALSE(expected.empty());
        config.startAt = start;
        config.stopAfter = start;
        LineRun late;
        runner::CoreRunner(config, late).run();
        std::vector<std::string> told;
        for (const LineRun::Line& l : late.lines) {
            EXPECT_EQ(l.frame, start);
            told.push_back(std::to_string(l.cue) + " " + l.text);
        }
        // Lines completed in the first frame itself come after those.
        told.resize(std::min(told.size(), expected.size()));
        EXPECT_EQ(told, expected);
    }
}
