/*
 * Runs the whole show and checks the report scene's timeline end to end. ShowHarness is driven
 * with scripted keys and its trace events are filtered by name. expectReportTimeline then compares
 * the nine picture requests, their drawings, the last text byte and the scene's end with frame
 * offsets counted from the change of scene. Other tests cover the exit when "sarvok.exe" cannot be
 * opened, check that the packed picture table tiles the picture block, check that PictureFile
 * reads give back the packed bytes, and check that the built program finds its pictures when
 * started from the root folder.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>

#include "assets/packed.h"
#include "runner/show_executable.h"
#include "scenes/report/picture_buffer.h"
#include "scenes/report/picture_file.h"
#include "scenes/report/picture_table.h"
#include "show/show_harness.h"
#include "support/memory_files.h"
#include "support/run_command.h"

namespace {

using testing_support::ShowHarness;
using testing_support::TracedEvent;

// The report scene's timeline, in frames of the scene (1 = its first frame).
constexpr uint64_t kRequestFrames[9] = {316, 1854, 2771, 4450, 5610, 6551, 7370, 8548, 10316};
// The picture asked for by each request in turn; each of 0..8 appears exactly once.
constexpr int64_t kRequestedPictures[9] = {5, 3, 6, 0, 1, 4, 8, 7, 2};
constexpr uint64_t kLastByteFrame = 11814;
// The end comes 11942 - 11814 = 128 frames after the last byte, the length of the closing fade.
constexpr uint64_t kSceneEndFrame = 11942;

// Keeps the harness's order, so index k is the k-th event of that name.
std::vector<TracedEvent> named(const ShowHarness& show, const std::string& name) {
    std::vector<TracedEvent> found;
    for (const TracedEvent& e : show.events)
        if (e.name == name) found.push_back(e);
    return found;
}

// The report scene after a change of scene on frame base: every request, every
// drawing, the last byte and the end fall where the scene's timeline says.
void expectReportTimeline(const ShowHarness& show, uint64_t base) {
    const auto requests = named(show, "picture_request");
    const auto drawn = named(show, "picture_drawn");
    ASSERT_EQ(requests.size(), 9u);
    ASSERT_EQ(drawn.size(), 9u);
    for (size_t k = 0; k < 9; ++k) {
        // With base 900, the first request falls on frame 1216 and, having nothing to fade out, is
        // drawn on 1217.
        EXPECT_EQ(requests[k].frame, base + kRequestFrames[k]) << k;
        EXPECT_EQ(requests[k].numbers.at("picture"), kRequestedPictures[k]) << k;
        EXPECT_EQ(drawn[k].numbers.at("picture"), kRequestedPictures[k]) << k;
        // The first has nothing to fade out; the others fade out over 128 frames.
        EXPECT_EQ(drawn[k].frame, requests[k].frame + (k == 0 ? 1 : 128)) << k;
    }
    const auto* last = show.find("report_last_byte");
    const auto* end = show.find("report_end");
    ASSERT_NE(last, nullptr);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(last->frame, base + kLastByteFrame);
    EXPECT_EQ(end->frame, base + kSceneEndFrame);
    // The end must be recorded as coming from "run_level", the closing fade reaching its end,
    // rather than from a key.
    EXPECT_EQ(end->by, "run_level");
}

TEST(ReportScene, RunsToItsEndOnItsOwnAfterAnEscapedOpening) {
    // ESC ends the opening on frame 900 (after its set-up, if it has one); the
    // release keeps the report running.
    ShowHarness show({{900, 0x01}, {901, 0x81}});
    // Exit code 0 is expected when the show runs to its end.
    ASSERT_EQ(show.run(), 0);
    ASSERT_EQ(show.find("opening_end")->frame, 900u);
    // Every timeline frame is counted from 900, the frame on which the escape ended the opening.
    expectReportTimeline(show, 900);
    // The closing fade leaves the whole palette black.
    EXPECT_TRUE(
        std::all_of(show.dac().begin(), show.dac().end(), [](uint8_t v) { return v == 0; }));
}

TEST(ReportScene, TheWholeShowWithoutAKeyEndsAfterFrame15741) {
    ShowHarness show({}, 20000);
    ASSERT_EQ(show.run(), 0);
    const auto* opening = show.find("opening_end");
    ASSERT_NE(opening, nullptr);
    // Without a key, the opening ends through its flag on frame 3799, which shifts the whole
    // timeline. The first drawing falls on 3799 + 316 + 1 = 4116 and the end on 3799 + 11942 =
    // 15741.
    EXPECT_EQ(opening->by, "flag");
    EXPECT_EQ(opening->frame, 3799u);
    expectReportTimeline(show, 3799);
    EXPECT_EQ(show.find("picture_drawn")->frame, 4116u);
    EXPECT_EQ(show.find("report_end")->frame, 15741u);
    // No "stopped" event may appear, so the show has to end on its own.
    EXPECT_EQ(show.find("stopped"), nullptr);
}

TEST(ReportScene, WithoutItsFileTheShowSaysSoAndEndsBeforeTheModeChanges) {
    testing_support::MemoryFiles none;
    ShowHarness show({}, 100, 0x220, &none);
    // Read before the run, so the test can show afterwards that the handler at vector 1 is
    // unchanged.
    const pc::InterruptHandler keyboardBefore = show.machine->extender().interruptVector(1);
    // Starts recording port accesses into show.log, which is checked below.
    show.startLog();
    EXPECT_EQ(show.run(), 1);
    EXPECT_EQ(show.console,
              "Cannot open sarvok.exe: file not found.\r\n"
              "The pictures are in it: start the show in the folder that holds sarvok.exe.\r\n");
    // No frame at all may run: the missing file is found before anything is shown.
    EXPECT_EQ(show.frame, 0u) << "not one frame was shown";
    EXPECT_FALSE(show.machine->vga().graphicsMode());
    // Ports 0x3C2, 0x3D4 and 0x3C9 are the VGA miscellaneous output, CRT controller index and DAC
    // data registers; none may be accessed before the show gives up.
    for (const pc::PortAccess& a : show.log)
        ASSERT_FALSE(a.port == 0x3C2 || a.port == 0x3D4 || a.port == 0x3C9)
            << "the display was touched at port " << a.port;
    EXPECT_EQ(show.find("music_start"), nullptr);
    EXPECT_EQ(show.machine->extender().interruptVector(1), keyboardBefore);
}

TEST(PictureStore, TheNineRowsTileTheBlockExactly) {
    const scenes::report::PictureTable table(assets::PictureTable);
    uint32_t next = 0;
    for (uint8_t k = 0; k < scenes::report::kPictureCount; ++k) {
        const scenes::report::PictureEntry e = table.entry(k);
        // Each row must start where the previous picture ended, so the pictures neither overlap
        // nor leave gaps.
        EXPECT_EQ(e.offset, next) << "picture " << int{k};
        EXPECT_EQ(e.width % 2, 0u) << "picture " << int{k};
        // Each picture must fit in the buffer it is read into.
        EXPECT_LE(e.width * scenes::report::kPictureRows, scenes::report::PictureBuffer::kSize);
        next = e.offset + e.width * scenes::report::kPictureRows;
    }
    EXPECT_EQ(next, sizeof assets::PictureBlock);
    EXPECT_EQ(sizeof assets::PictureBlock, 358848u);
    runner::ShowExecutable exe(assets::PictureBlock);
    EXPECT_EQ(exe.size(exe.open("sarvok.exe")), 751159u) << "the last picture ends the file";
}

TEST(PictureStore, ReadingAPictureTwiceGivesTheSameBytes) {
    testing_support::ShowRig rig; // serves the show's own file
    scenes::report::PictureFile file(*rig.ext);
    file.openPictureFile();
    ASSERT_NE(file.pictureFileHandle(), 0);
    const scenes::report::PictureTable table(assets::PictureTable);
    // The order repeats and goes backwards, so each read must position itself at the picture's
    // offset rather than carry on from the previous read.
    for (uint8_t k : {3, 0, 3, 8, 8}) {
        const scenes::report::PictureEntry e = table.entry(k);
        const uint32_t count = e.width * scenes::report::kPictureRows;
        // Reads width * rows bytes, starting at the picture's offset, into the file's buffer.
        file.readPicture(e.offset, static_cast<uint16_t>(count));
        ASSERT_TRUE(std::equal(file.pictureBuffer(), file.pictureBuffer() + count,
                               assets::PictureBlock + e.offset))
            << "picture " << int{k};
    }
}

TEST(ReportScene, StartedFromAnotherFolderTheShowFindsItsPictures) {
    // The trace goes to a temporary JSON lines file named with the process id, and the program
    // runs with "/" as its working folder rather than the folder that holds it.
    const std::string trace = std::filesystem::temp_directory_path() /
                              ("report_scene_trace_" + std::to_string(getpid()) + ".jsonl");
    const auto r = testing_support::runIn(
        "/", SARVOK_BINARY,
        "--headless --no-sound --key 900:esc --key 901:esc-release --stop-after 1300 --trace '" +
            trace + "'");
    std::ifstream in(trace);
    std::ostringstream text;
    text << in.rdbuf();
    // The trace is removed before the checks, so a failed check leaves no file behind.
    std::filesystem::remove(trace);
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(text.str().find(R"({"frame":1217,"event":"picture_drawn","picture":5})"),
              std::string::npos)
        << text.str();
}

} // namespace
