#include <algorithm>
#include <gtest/gtest.h>

#include "assets/packed.h"
#include "display/text_block.h"
#include "show_harness.h"

using testing_support::ShowHarness;

namespace {

struct EscapeCase {
    const char* name;
    std::multimap<uint64_t, uint8_t> keys;
    uint64_t openingEnd;
    uint64_t reportEnd;
};

void PrintTo(const EscapeCase& c, std::ostream* os) {
    *os << c.name;
}

class EscapeTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeTest, SceneEndsWhereTheLastKeyByteSaysSo) {
    const EscapeCase& c = GetParam();
    ShowHarness show(c.keys);
    EXPECT_EQ(show.run(), 0);
    const auto* opening = show.find("opening_end");
    const auto* report = show.find("report_end");
    ASSERT_NE(opening, nullptr);
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(opening->frame, c.openingEnd);
    EXPECT_EQ(opening->by, "esc");
    EXPECT_EQ(report->frame, c.reportEnd);
    EXPECT_EQ(report->by, "esc");
}

// The opening loop's frame n is the show's frame 882 + n: the set-up takes 882.
constexpr uint64_t kSetUp = 882;

INSTANTIATE_TEST_SUITE_P(
    Cases, EscapeTest,
    ::testing::Values(
        // The port keeps 0x01 until the next key event: the report ends after its first frame.
        EscapeCase{"held_over_change_of_scene", {{kSetUp + 10, 0x01}}, kSetUp + 10, kSetUp + 11},
        // Another key replaces 0x01 in the port, so the next test does not end the scene.
        EscapeCase{"other_key_after_escape",
                   {{kSetUp + 10, 0x01}, {kSetUp + 11, 0x1E}, {kSetUp + 20, 0x01}},
                   kSetUp + 10,
                   kSetUp + 20},
        // Pressed and released before the next test: the test sees only the release.
        EscapeCase{"pressed_and_released_between_tests",
                   {{kSetUp + 5, 0x01},
                    {kSetUp + 5, 0x81},
                    {kSetUp + 30, 0x01},
                    {kSetUp + 31, 0x81},
                    {kSetUp + 40, 0x01}},
                   kSetUp + 30,
                   kSetUp + 40},
        // The set-up does not look at the keyboard: ESC still held ends the scene after frame 1.
        EscapeCase{"held_since_the_set_up", {{10, 0x01}}, kSetUp + 1, kSetUp + 2},
        // Pressed and released during the set-up: never seen.
        EscapeCase{"released_during_the_set_up",
                   {{10, 0x01}, {11, 0x81}, {kSetUp + 50, 0x01}},
                   kSetUp + 50,
                   kSetUp + 51}),
    [](const auto& info) { return std::string(info.param.name); });

// Keeps the screen and the DAC as the change of scene leaves them.
struct SceneChangeSnapshot : ShowHarness {
    using ShowHarness::ShowHarness;
    void event(const char* name, const pc::TraceField* fields, size_t count) override {
        ShowHarness::event(name, fields, count);
        if (std::string(name) != "scene_change") return;
        screenAtChange.assign(screen(), screen() + 320 * 204);
        dacAtChange.assign(dac().begin(), dac().end());
    }
    std::vector<uint8_t> screenAtChange;
    std::vector<uint8_t> dacAtChange;
};

TEST(ShowSequence, ChangeOfSceneBlacksOutScreenAndPalette) {
    SceneChangeSnapshot show(std::multimap<uint64_t, uint8_t>{
        {kSetUp + 3, 0x01}, {kSetUp + 4, 0x81}, {kSetUp + 6, 0x01}});
    // Leave something behind that the change of scene must wipe.
    show.machine->memory().at(0xA0000)[1234] = 7;
    ASSERT_EQ(show.run(), 0);
    ASSERT_EQ(show.screenAtChange.size(), 320u * 204u);
    EXPECT_TRUE(std::all_of(show.screenAtChange.begin(), show.screenAtChange.end(),
                            [](uint8_t p) { return p == 0; }));
    EXPECT_TRUE(std::all_of(show.dacAtChange.begin(), show.dacAtChange.end(),
                            [](uint8_t v) { return v == 0; }));
}

TEST(ShowSequence, ShutdownRestoresKeyboardHandlersAndTextMode) {
    ShowHarness show(std::multimap<uint64_t, uint8_t>{{2, 0x01}});
    const pc::InterruptHandler before = show.machine->extender().interruptVector(1);
    const uint32_t realModeBefore = show.machine->extender().realModeVector(1);
    ASSERT_EQ(show.run(), 0);
    EXPECT_EQ(show.machine->extender().interruptVector(1), before);
    EXPECT_EQ(show.machine->extender().realModeVector(1), realModeBefore);
    EXPECT_FALSE(show.machine->vga().graphicsMode());
}

TEST(ShowSequence, StopRequestRunsTheShutdownAfterTheGivenFrame) {
    ShowHarness show(std::multimap<uint64_t, uint8_t>{}, 25);
    EXPECT_EQ(show.run(), 0);
    EXPECT_EQ(show.frame, 25u);
    EXPECT_EQ(show.find("opening_end"), nullptr);
    EXPECT_NE(show.find("stopped"), nullptr);
    EXPECT_FALSE(show.machine->vga().graphicsMode());
}

} // namespace

namespace {

TEST(ShowSequence, WithoutACardTheNoCardMessageIsAllThereIsOnScreen) {
    ShowHarness show(std::multimap<uint64_t, uint8_t>{}, 10);
    ASSERT_EQ(show.run(), 0);
    const uint8_t* screen = show.machine->memory().at(0xA0000);
    std::vector<uint8_t> expected(65536, 0);
    display::printTextBlock(expected.data(), assets::NoCardMessage);
    EXPECT_TRUE(std::equal(screen, screen + 320 * 204, expected.begin()));
    // The small line in rows 106..113, columns 60..259; the big one in rows 122..135, 16..303.
    for (uint32_t row = 0; row < 204; ++row)
        for (uint32_t col = 0; col < 320; ++col) {
            const bool small = row >= 106 && row < 114 && col >= 60 && col < 260;
            const bool big = row >= 122 && row < 136 && col >= 16 && col < 304;
            if (!small && !big) ASSERT_EQ(screen[row * 320 + col], 0) << row << "," << col;
        }
    EXPECT_NE(std::count(screen + 106 * 320, screen + 114 * 320, 0), 8 * 320);
    EXPECT_NE(std::count(screen + 122 * 320, screen + 136 * 320, 0), 14 * 320);
}

} // namespace
