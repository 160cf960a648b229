#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "show/show_harness.h"

using testing_support::ShowHarness;
using testing_support::TracedEvent;

namespace {

// The opening loop's frame n is the show's frame 882 + n.
constexpr uint64_t kSetUp = 882;

using Numbers = std::map<std::string, int64_t>;
using Seen = std::tuple<uint64_t, std::string, Numbers>;

// The scene's own events, with the fields that say which one it was.
std::vector<Seen> sceneEvents(const ShowHarness& show) {
    const std::set<std::string> names = {
        "credits_block", "ground_drawn",  "walk_start",         "walk_stop",   "volley",
        "explosion",     "probe_arrived", "closing_fade_start", "opening_end", "scene_change"};
    const std::set<std::string> keys = {"block", "walk", "x", "entry"};
    std::vector<Seen> seen;
    for (const TracedEvent& e : show.events) {
        if (!names.count(e.name)) continue;
        Numbers numbers;
        for (const auto& [key, value] : e.numbers)
            if (keys.count(key)) numbers[key] = value;
        seen.emplace_back(e.frame, e.name, numbers);
    }
    // Within a frame the order is the elements' calling order; compare as sets.
    std::sort(seen.begin(), seen.end());
    return seen;
}

// The show, watching colour 0 in every frame.
struct WatchedShow : ShowHarness {
    WatchedShow() : ShowHarness(std::multimap<uint64_t, uint8_t>{}, kSetUp + 2918) {}
    void onFrame(const pc::FrameView& view) override {
        ShowHarness::onFrame(view);
        if (dac()[0] != 0 || dac()[1] != 0 || dac()[2] != 0) colourZeroChanged = true;
    }
    bool colourZeroChanged = false;
};

// The whole scene with no key pressed: every scripted event on its frame, and
// the scene's end by its own flag, followed by the change of scene.
TEST(OpeningTimeline, RunsToItsEndByItselfFrameForFrame) {
    WatchedShow show;
    ASSERT_EQ(show.run(), 0);
    EXPECT_FALSE(show.colourZeroChanged) << "colour 0 stays black throughout";

    std::vector<Seen> expected;
    auto at = [&](uint64_t loopFrame, const char* name, Numbers numbers = {}) {
        expected.emplace_back(kSetUp + loopFrame, name, numbers);
    };
    for (int64_t k = 1; k <= 11; ++k)
        at(1 + 267 * static_cast<uint64_t>(k - 1), "credits_block", {{"block", k}});
    at(501, "ground_drawn");
    at(1041, "walk_start", {{"walk", 1}, {"x", 319}});
    at(1200, "walk_stop", {{"walk", 1}, {"x", 160}});
    for (uint64_t f : {1081, 1181, 1585, 1617, 1641, 1679, 1687})
        at(f, "volley");
    // Each explosion starts in the frame after its delay has run out.
    const uint64_t explosionDelays[33] = {1200, 1700, 1707, 1710, 1724, 1705, 1715, 1720, 1730,
                                          1732, 1742, 1737, 1747, 1752, 1762, 1764, 1774, 1769,
                                          1779, 1784, 1794, 1796, 1806, 1801, 1811, 1816, 1826,
                                          1828, 1838, 1833, 1843, 1848, 1858};
    for (int64_t entry = 1; entry <= 33; ++entry)
        at(explosionDelays[entry - 1] + 1, "explosion", {{"entry", entry}});
    at(1698, "probe_arrived");
    at(2598, "walk_start", {{"walk", 2}, {"x", 319}});
    at(2788, "closing_fade_start");
    at(2917, "walk_stop", {{"walk", 2}, {"x", 0}});
    at(2917, "opening_end");
    at(2917, "scene_change");
    std::sort(expected.begin(), expected.end());

    EXPECT_EQ(sceneEvents(show), expected);
    const TracedEvent* end = show.find("opening_end");
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->by, "flag");
}

} // namespace
