#include <chrono>
#include <gtest/gtest.h>

#include "host/show_marks.h"
#include "runner/picture_block.h"

namespace {

runner::RunConfig wholeShow() {
    runner::RunConfig config;
    config.gusBase = 0x220;
    config.pictureBlock = runner::packedPictureBlock();
    return config;
}

// The opening ends in frame 3,799 (start-up and the opening's 2,917 frames);
// the report's 11,942 frames ask for nine pictures.
TEST(ShowMarks, AStraightRunGivesTheLengthTheSceneChangeAndNinePictures) {
    const auto started = std::chrono::steady_clock::now();
    const host::ShowMarks marks = host::findShowMarks(wholeShow(), {});
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(marks.lastFrame, 15741u);
    EXPECT_EQ(marks.sceneChange, 3799u);
    ASSERT_EQ(marks.pictures.size(), 9u);
    EXPECT_GT(marks.pictures.front(), marks.sceneChange);
    for (size_t i = 1; i < marks.pictures.size(); ++i)
        EXPECT_GT(marks.pictures[i], marks.pictures[i - 1]);
    EXPECT_LT(marks.pictures.back(), marks.lastFrame);
    // Made while the window waits, so it must be quick (about 25 ms natively).
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(took).count(), 1000);
}

TEST(ShowMarks, TheViewersEscMovesThemAsItMovesTheShow) {
    const runner::KeyAtFrame escInOpening[] = {{1000, 0x01}, {1001, 0x81}};
    const host::ShowMarks early = host::findShowMarks(wholeShow(), escInOpening);
    EXPECT_EQ(early.sceneChange, 1000u);
    EXPECT_EQ(early.lastFrame, 1000u + 11942u);
    ASSERT_EQ(early.pictures.size(), 9u);

    // The run's own --key and the viewer's presses together: the second Esc ends the report.
    runner::RunConfig config = wholeShow();
    config.keys = {{1000, 0x01}, {1001, 0x81}};
    const runner::KeyAtFrame escInReport[] = {{5000, 0x01}, {5001, 0x81}};
    const host::ShowMarks both = host::findShowMarks(config, escInReport);
    EXPECT_EQ(both.sceneChange, early.sceneChange);
    EXPECT_EQ(both.lastFrame, 5000u);
    EXPECT_LT(both.pictures.size(), 9u);
}

TEST(ShowMarks, WithoutTheCardTheShowKeepsItsTimeline) {
    runner::RunConfig config = wholeShow();
    config.gusBase.reset();
    const host::ShowMarks marks = host::findShowMarks(config, {});
    EXPECT_GT(marks.sceneChange, 0u);
    EXPECT_EQ(marks.pictures.size(), 9u);
}

} // namespace
