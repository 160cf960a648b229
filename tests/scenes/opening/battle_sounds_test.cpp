#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "music/music.h"
#include "pc/machine.h"
#include "scenes/opening/explosions_frame.h"
#include "scenes/opening/sound_effect.h"
#include "show/show_harness.h"

namespace {

// The whole show to just past the opening scene, with a fingerprint of every
// frame's picture (screen and DAC) and, on demand, its port traffic.
struct BattleRun : testing_support::ShowHarness {
    static constexpr uint64_t kLastFrame = 3805;

    BattleRun(std::optional<uint16_t> gusBase, bool logPorts)
        : ShowHarness({}, kLastFrame, gusBase) {
        if (logPorts) startLog();
        run();
    }

    void onFrame(const pc::FrameView& view) override {
        if (frame > 0 && frame < kLastFrame) pictures.push_back(fingerprint());
        ShowHarness::onFrame(view);
    }

    uint64_t fingerprint() {
        uint64_t h = 1469598103934665603ull;
        auto add = [&h](uint8_t b) { h = (h ^ b) * 1099511628211ull; };
        for (uint32_t i = 0; i < kWidth * kRows; ++i)
            add(screen()[i]);
        for (uint8_t v : dac())
            add(v);
        return h;
    }

    std::vector<uint64_t> framesOf(const std::string& name, int64_t instrument = -1) const {
        std::vector<uint64_t> frames;
        for (const testing_support::TracedEvent& e : events)
            if (e.name == name && (instrument < 0 || e.numbers.at("instrument") == instrument))
                frames.push_back(e.frame);
        return frames;
    }

    std::vector<uint64_t> pictures; // frame n's at [n - 1]
};

// The port traffic of one sound effect started on its own.
std::vector<pc::PortAccess> loneEffect(const music::ChannelState& record) {
    testing_support::ShowRig rig(testing_support::RigConfig{0x220});
    music::Music music(*rig.ext);
    std::vector<uint8_t> module(std::begin(assets::Tune), std::end(assets::Tune));
    music.musicInit(module.data());
    rig.startLog();
    music.triggerNoteFromMain(record, 1);
    rig.stopLog();
    return rig.log;
}

size_t unbrokenRuns(const std::vector<pc::PortAccess>& log,
                    const std::vector<pc::PortAccess>& run) {
    size_t count = 0;
    for (auto it = log.begin();
         (it = std::search(it, log.end(), run.begin(), run.end())) != log.end(); ++it)
        ++count;
    return count;
}

constexpr uint64_t kSetUp = 882; // loop frame n is show frame 882 + n

TEST(BattleSounds, WithACardOnVoice1AtTheirFramesUnbrokenAndWithoutTheSamePictures) {
    const BattleRun card(0x220, true);
    const BattleRun silent(std::nullopt, false);

    std::vector<uint64_t> shotFrames;
    for (uint64_t volley : {1081, 1181, 1585, 1617, 1641, 1679, 1687})
        shotFrames.insert(shotFrames.end(), 2, kSetUp + volley);
    EXPECT_EQ(card.framesOf("sound_effect", 24), shotFrames) << "climbing and level shot";
    std::vector<uint64_t> explosionFrames;
    for (const scenes::opening::ExplosionEntry& e : scenes::opening::ExplosionsState{}.entries)
        if (e.delay != scenes::opening::kEndOfExplosions)
            explosionFrames.push_back(kSetUp + e.delay + 2);
    std::sort(explosionFrames.begin(), explosionFrames.end());
    EXPECT_EQ(card.framesOf("sound_effect", 1), explosionFrames) << "in each one's second frame";
    EXPECT_EQ(card.framesOf("sound_effect").size(), shotFrames.size() + explosionFrames.size());

    // Each start reaches the card as one run of port accesses, as it does
    // alone: no tick came between.
    EXPECT_EQ(unbrokenRuns(card.log, loneEffect(scenes::opening::ShotSound)), shotFrames.size());
    EXPECT_EQ(unbrokenRuns(card.log, loneEffect(scenes::opening::ExplosionSound)),
              explosionFrames.size());

    EXPECT_TRUE(silent.framesOf("sound_effect").empty());
    ASSERT_EQ(card.pictures.size(), silent.pictures.size());
    // Only the no-card message differs, until the title's black band covers it.
    for (size_t i = 400 - 1; i < card.pictures.size(); ++i)
        ASSERT_EQ(card.pictures[i], silent.pictures[i]) << "frame " << i + 1;
    for (const char* name : {"volley", "explosion", "walk_start", "walk_stop", "probe_arrived"})
        EXPECT_EQ(card.framesOf(name), silent.framesOf(name)) << name;
}

} // namespace
