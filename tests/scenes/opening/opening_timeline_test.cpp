#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "show/show_harness.h"

using testing_support::ShowHarness;
using testing_support::TracedEvent;

namespace {

// The opening loop's frame n is the show's frame 882 + n.
constexpr uint64_t kSetUp = 882;

struct Expected {
    uint64_t loopFrame;
    std::string name;
    std::map<std::string, int64_t> numbers;
};

// The whole scene with no key pressed: every scripted event on its frame, in order.
TEST(OpeningTimeline, RunsToItsEndByItselfFrameForFrame) {
    ShowHarness show(std::multimap<uint64_t, uint8_t>{}, kSetUp + 2918);
    ASSERT_EQ(show.run(), 0);

    std::vector<Expected> expected;
    for (int64_t k = 1; k <= 11; ++k)
        expected.push_back({1 + 267 * static_cast<uint64_t>(k - 1), "credits_block", {{"block", k}}});
    expected.push_back({501, "ground_drawn", {}});
    expected.push_back({1041, "walk_start", {{"walk", 1}, {"x", 319}}});
    expected.push_back({1200, "walk_stop", {{"walk", 1}, {"x", 160}}});
    for (uint64_t f : {1081, 1181, 1585, 1617, 1641, 1679, 1687})
        expected.push_back({f, "volley", {}});
    expected.push_back({1201, "explosion", {{"entry", 1}}});
    expected.push_back({1698, "probe_arrived", {}});
    expected.push_back({2598, "walk_start", {{"walk", 2}, {"x", 319}}});
    expected.push_back({2917, "walk_stop", {{"walk", 2}, {"x", 0}}});
    expected.push_back({2788, "closing_fade_start", {}});

    for (const Expected& e : expected) {
        bool found = false;
        for (const TracedEvent& t : show.events) {
            if (t.name != e.name) continue;
            bool same = true;
            for (const auto& [key, value] : e.numbers) {
                auto it = t.numbers.find(key);
                same = same && it != t.numbers.end() && it->second == value;
            }
            if (!same) continue;
            found = true;
            EXPECT_EQ(t.frame, kSetUp + e.loopFrame) << e.name;
            break;
        }
        EXPECT_TRUE(found) << e.name << " at loop frame " << e.loopFrame;
    }

    // The scene ends by its flag on frame 3799, then the change of scene.
    const TracedEvent* end = show.find("opening_end");
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->frame, kSetUp + 2917);
    EXPECT_EQ(end->by, "flag");
    const TracedEvent* change = show.find("scene_change");
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(change->frame, kSetUp + 2917);
    EXPECT_EQ(std::count_if(show.events.begin(), show.events.end(),
                            [](const TracedEvent& t) { return t.name == "credits_block"; }),
              11);
}

} // namespace
