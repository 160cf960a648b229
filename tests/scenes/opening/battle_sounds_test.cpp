#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "music/music.h"
#include "pc/machine.h"
#include "scenes/opening/explosions_frame.h"
#include "scenes/opening/shots_frame.h"
#include "scenes/opening/sound_effect.h"
#include "show/program.h"

namespace {

struct ShowEvent {
    uint64_t frame;
    std::string name;
    std::map<std::string, int64_t> numbers;
};

// The whole show, headless, to just past the opening scene: its trace events
// by frame, a fingerprint of every frame's picture (screen and DAC) and, on
// demand, its port traffic.
struct ShowRun : pc::FrameListener, pc::TraceSink {
    static constexpr uint64_t kLastFrame = 3805;

    ShowRun(std::optional<uint16_t> gusBase, bool logPorts) {
        pc::MachineConfig config;
        config.gusBase = gusBase;
        config.frames = this;
        config.trace = this;
        machine = std::make_unique<pc::Machine>(config);
        program = std::make_unique<show::Program>(machine->extender(), machine->ports(),
                                                  machine->memory());
        if (logPorts) machine->ports().setLog(&log);
        machine->run([this] { program->main(); });
    }

    void onFrame(const pc::FrameView&) override {
        if (frame > 0) pictures.push_back(fingerprint());
        if (frame == kLastFrame) {
            machine->requestStop();
            return;
        }
        ++frame;
    }

    void event(const char* name, const pc::TraceField* fields, size_t count) override {
        ShowEvent e{frame, name, {}};
        for (size_t i = 0; i < count; ++i)
            if (!fields[i].text) e.numbers[fields[i].key] = fields[i].number;
        events.push_back(e);
    }

    uint64_t fingerprint() {
        uint64_t h = 1469598103934665603ull;
        auto add = [&h](uint8_t b) { h = (h ^ b) * 1099511628211ull; };
        const uint8_t* screen = machine->memory().at(0xA0000);
        for (uint32_t i = 0; i < 320 * 204; ++i)
            add(screen[i]);
        for (uint8_t v : machine->vga().dac())
            add(v);
        return h;
    }

    std::vector<uint64_t> framesOf(const std::string& name, int64_t instrument = -1) const {
        std::vector<uint64_t> frames;
        for (const ShowEvent& e : events)
            if (e.name == name && (instrument < 0 || e.numbers.at("instrument") == instrument))
                frames.push_back(e.frame);
        return frames;
    }

    uint64_t frame = 0;
    std::vector<ShowEvent> events;
    std::vector<uint64_t> pictures; // frame n's at [n - 1]
    std::vector<pc::PortAccess> log;
    std::unique_ptr<pc::Machine> machine;
    std::unique_ptr<show::Program> program;
};

// The port traffic of one sound effect started on its own.
std::vector<pc::PortAccess> loneEffect(const music::ChannelState& record) {
    pc::MachineConfig config;
    config.gusBase = 0x220;
    pc::Machine machine(config);
    show::ExtenderServices ext(machine.extender(), machine.ports(), machine.memory());
    music::Music music(ext);
    std::vector<uint8_t> module(std::begin(assets::Tune), std::end(assets::Tune));
    music.musicInit(module.data());
    std::vector<pc::PortAccess> log;
    machine.ports().setLog(&log);
    music.triggerNoteFromMain(record, 1);
    machine.ports().setLog(nullptr);
    return log;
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
    const ShowRun card(0x220, true);
    const ShowRun silent(std::nullopt, false);

    std::vector<uint64_t> shotFrames;
    for (uint64_t volley : {1081, 1181, 1585, 1617, 1641, 1679, 1687})
        shotFrames.insert(shotFrames.end(), 2, kSetUp + volley);
    EXPECT_EQ(card.framesOf("sound_effect", 24), shotFrames) << "climbing and level shot";
    std::vector<uint64_t> explosionFrames;
    for (const opening::ExplosionEntry& e : opening::ExplosionsState{}.entries)
        if (e.delay != opening::kEndOfExplosions) explosionFrames.push_back(kSetUp + e.delay + 2);
    std::sort(explosionFrames.begin(), explosionFrames.end());
    EXPECT_EQ(card.framesOf("sound_effect", 1), explosionFrames) << "in each one's second frame";
    EXPECT_EQ(card.framesOf("sound_effect").size(), shotFrames.size() + explosionFrames.size());

    // Each start reaches the card as one run of port accesses, as it does
    // alone: no tick came between.
    EXPECT_EQ(unbrokenRuns(card.log, loneEffect(opening::ShotSound)), shotFrames.size());
    EXPECT_EQ(unbrokenRuns(card.log, loneEffect(opening::ExplosionSound)), explosionFrames.size());

    EXPECT_TRUE(silent.framesOf("sound_effect").empty());
    ASSERT_EQ(card.pictures.size(), silent.pictures.size());
    // Only the no-card message differs, until the title's black band covers it.
    for (size_t i = 400 - 1; i < card.pictures.size(); ++i)
        ASSERT_EQ(card.pictures[i], silent.pictures[i]) << "frame " << i + 1;
    for (const char* name : {"volley", "explosion", "walk_start", "walk_stop", "probe_arrived"})
        EXPECT_EQ(card.framesOf(name), silent.framesOf(name)) << name;
}

} // namespace
