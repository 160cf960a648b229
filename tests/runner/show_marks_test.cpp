// The seek bar's marks, read from a silent run, fall where a straight run
// with the same keys (mixing, outputs from its start) has its scene change,
// its picture requests and its last frame.
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

#include "runner/core_runner.h"
#include "runner/picture_block.h"
#include "runner/show_marks.h"

namespace {

// Every run here has the card at 0x220 and the packed picture block; only the key script differs.
runner::RunConfig withCard(std::vector<runner::KeyAtFrame> script) {
    runner::RunConfig config;
    config.gusBase = 0x220;
    config.pictureBlock = runner::packedPictureBlock();
    config.keys = std::move(script);
    return config;
}

// Builds from a full run's traces the marks findMarks returns. A scene_change trace keeps the
// latest frame, each picture_request is appended in order, and exit sets the last frame.
struct TraceMarks : runner::Outputs {
    runner::ShowMarks marks;
    void frame(uint64_t, const pc::FrameView&) override {}
    void audio(const int16_t*, size_t) override {}
    void console(const char*, size_t) override {}
    void trace(uint64_t frame, const char* name, const pc::TraceField*, size_t) override {
        if (std::strcmp(name, "scene_change") == 0) marks.sceneChange = frame;
        if (std::strcmp(name, "picture_request") == 0) marks.pictures.push_back(frame);
        if (std::strcmp(name, "exit") == 0) marks.lastFrame = frame;
    }
};

// The reference run puts every key in the config's script and has outputs from the first frame.
runner::ShowMarks straightRun(std::vector<runner::KeyAtFrame> keys) {
    TraceMarks outputs;
    runner::CoreRunner core(withCard(std::move(keys)), outputs);
    core.run();
    return outputs.marks;
}

TEST(ShowMarks, WholeShow) {
    // findMarks takes the config's script and the viewer's presses apart; here both are empty.
    const runner::ShowMarks marks = runner::findMarks(withCard({}), {});
    EXPECT_EQ(marks.lastFrame, 15741u);
    EXPECT_EQ(marks.sceneChange, 3799u);
    EXPECT_EQ(marks.pictures.size(), 9u);
    const runner::ShowMarks straight = straightRun({});
    // Only the picture frames are compared with the straight run; the scene change and the last
    // frame are held to fixed frames.
    EXPECT_EQ(marks.pictures, straight.pictures);
}

TEST(ShowMarks, EscPressesMoveThemAsInAStraightRun) {
    using Keys = std::vector<runner::KeyAtFrame>;
    const Keys escAt1000{{1000, 0x01}, {1001, 0x81}};
    const Keys escInBoth{{1000, 0x01}, {1001, 0x81}, {6000, 0x01}, {6001, 0x81}};
    // Presses (a viewer's), a script (--key), and both.
    const struct {
        Keys presses;
        Keys script;
    } cases[] = {
        {escAt1000, {}},
        {escInBoth, {}},
        {{{1000, 0x01}, {1001, 0x81}}, {{6000, 0x01}, {6001, 0x81}}},
    };
    // The straight run gets presses and script merged into one script, while findMarks gets them
    // apart, so the marks must agree however the keys arrive. Esc at 1000 ends the opening, so
    // each case changes scene before 1100.
    for (const auto& c : cases) {
        Keys all = c.presses;
        all.insert(all.end(), c.script.begin(), c.script.end());
        const runner::ShowMarks straight = straightRun(all);
        const runner::ShowMarks marks = runner::findMarks(withCard(c.script), c.presses);
        SCOPED_TRACE(all.size());
        EXPECT_EQ(marks.lastFrame, straight.lastFrame);
        EXPECT_EQ(marks.sceneChange, straight.sceneChange);
        EXPECT_EQ(marks.pictures, straight.pictures);
        EXPECT_LT(marks.sceneChange, 1100u);
    }
}

} // namespace
