#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "assets/packed.h"
#include "display/text_block.h"
#include "opening_rig.h"
#include "show/show_harness.h"

using testing_support::OpeningRig;
using testing_support::ShowHarness;

namespace {

constexpr uint8_t kMark = 0xEE;

bool textColoursBlack(const OpeningRig& rig) {
    return std::all_of(rig.dac().begin() + 3, rig.dac().begin() + 24,
                       [](uint8_t v) { return v == 0; });
}

bool linesAre(OpeningRig& rig, uint32_t first, uint32_t last, uint8_t value) {
    return std::all_of(rig.screen() + first * 320, rig.screen() + (last + 1) * 320,
                       [value](uint8_t p) { return p == value; });
}

// Eleven blocks, one every 267 frames, each printed and wiped while the text
// colours are black; the wipe takes the block's own lines and no others.
TEST(Credits, BlocksComeAndGoOnTime) {
    OpeningRig rig;
    std::vector<int64_t> printFrames, blockNumbers;
    std::fill(rig.screen() + 200 * 320, rig.screen() + 204 * 320, kMark);
    for (int64_t frame = 1; frame <= 2800; ++frame) {
        const size_t eventsBefore = rig.events.size();
        rig.scene->creditsFrame();
        for (size_t i = eventsBefore; i < rig.events.size(); ++i)
            if (rig.events[i].name == "credits_block") {
                printFrames.push_back(frame);
                blockNumbers.push_back(rig.events[i].numbers["block"]);
                EXPECT_TRUE(textColoursBlack(rig)) << "print frame " << frame;
                EXPECT_FALSE(linesAre(rig, 106, 135, 0)) << "block printed at " << frame;
            }
        const bool wipeFrame = frame % 267 == 0 && frame < 2671;
        if (wipeFrame) {
            EXPECT_TRUE(textColoursBlack(rig)) << "wipe frame " << frame;
            EXPECT_TRUE(linesAre(rig, 106, frame == 267 ? 199 : 135, 0)) << "wipe " << frame;
            // Mark the lines that the next wipes must leave alone.
            std::fill(rig.screen() + 136 * 320, rig.screen() + 200 * 320, kMark);
        }
        if (frame == 1 + 63 || frame == 268 + 63)
            EXPECT_TRUE(std::equal(rig.dac().begin() + 3, rig.dac().begin() + 24,
                                   assets::OpeningPalette + 3))
                << "fully faded in at " << frame;
        // The end byte is seen while the last block is printed, not a block later.
        EXPECT_EQ(rig.scene->credits.holdCount >= 10000, frame >= 2671) << frame;
        if (frame >= 2671 && frame <= 2734) EXPECT_EQ(rig.scene->credits.holdCount, 65535);
    }
    std::vector<int64_t> expectedFrames, expectedNumbers;
    for (int64_t k = 1; k <= 11; ++k) {
        expectedFrames.push_back(1 + 267 * (k - 1));
        expectedNumbers.push_back(k);
    }
    EXPECT_EQ(printFrames, expectedFrames);
    EXPECT_EQ(blockNumbers, expectedNumbers);
    EXPECT_TRUE(linesAre(rig, 136, 199, kMark)) << "only block 1's wipe reaches below line 135";
    EXPECT_TRUE(linesAre(rig, 200, 203, kMark));
    // The last block stays, at full colour, falling in its hold from frame 2735.
    EXPECT_EQ(rig.scene->credits.phase, 0);
    EXPECT_EQ(rig.scene->credits.holdCount, 65535 - (2800 - 2734));
    EXPECT_TRUE(
        std::equal(rig.dac().begin() + 3, rig.dac().begin() + 24, assets::OpeningPalette + 3));
}

// The whole opening as shown, frame by frame: from the frame a block is printed
// until the frame its wipe comes, every pixel of its text keeps the value the
// credits gave it. No shot, sprite or backdrop restore may touch the text.
struct CreditsWatch : ShowHarness {
    static constexpr uint64_t kSetUp = 882; // the opening loop's frame n is the show's 882 + n
    static constexpr uint64_t kOpeningEnd = kSetUp + 2917;

    CreditsWatch() : ShowHarness({}, kOpeningEnd) {
        std::vector<uint8_t> scratch(320 * 204);
        const uint8_t* block = assets::CreditsText;
        for (int k = 0; k < 11; ++k) {
            blocks.push_back(block);
            block = display::printTextBlock(scratch.data(), block);
        }
    }
    // The credits trace a block as they print it: its text, drawn alone.
    void event(const char* name, const pc::TraceField* fields, size_t count) override {
        ShowHarness::event(name, fields, count);
        if (std::string(name) != "credits_block") return;
        text.assign(320 * 204, 0);
        display::printTextBlock(text.data(),
                                blocks[static_cast<size_t>(events.back().numbers["block"] - 1)]);
        printFrames.insert(frame);
    }
    // Called with the picture of the frame whose events carry the number `frame`.
    // The opening's last frame already shows the next scene's cleared screen.
    void onFrame(const pc::FrameView& view) override {
        for (size_t i = 0; i < text.size() && frame < kOpeningEnd; ++i)
            if (text[i] != 0 && view.pixels[i] != text[i]) changed[frame].push_back(i);
        ShowHarness::onFrame(view);
    }

    std::vector<const uint8_t*> blocks;
    std::vector<uint8_t> text;
    std::set<uint64_t> printFrames;
    std::map<uint64_t, std::vector<size_t>> changed; // text pixels changed, by frame
};

TEST(Credits, NothingButTheCreditsChangesTheirText) {
    CreditsWatch show;
    show.run();
    ASSERT_EQ(show.printFrames.size(), 11u);
    std::vector<uint64_t> faults;
    for (const auto& [frame, pixels] : show.changed)
        if (!show.printFrames.count(frame + 1))
            faults.push_back(frame); // not the wipe before a print
    ASSERT_TRUE(faults.empty()) << faults.size() << " frames from opening frame "
                                << faults[0] - CreditsWatch::kSetUp << " on; there "
                                << show.changed[faults[0]].size()
                                << " text pixels changed, the first at column "
                                << show.changed[faults[0]][0] % 320 << ", line "
                                << show.changed[faults[0]][0] / 320;
}

} // namespace
