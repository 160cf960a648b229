#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "module_builder.h"
#include "music/music.h"
#include "pc/machine.h"
#include "support/show_rig.h"

namespace testing_support {

// The music on the shared rig, with or without a card; console text is
// marked with the port access it came after.
struct MusicRig : ShowRig {
    explicit MusicRig(std::optional<uint16_t> gusBase = 0x220)
        : ShowRig(RigConfig{gusBase, {}, 0, nullptr, false}) {
        music = std::make_unique<music::Music>(*ext);
    }

    void write(const char* text, size_t length) override {
        ShowRig::write(text, length);
        consoleAtPortAccess.push_back(log.size());
    }
    pc::Gf1& card() { return *machine->gf1(); }
    music::Sequencer& sequencer() { return music->sequencer(); }
    void ticks(int n) {
        for (int i = 0; i < n; ++i)
            sequencer().timerTick();
    }

    std::vector<size_t> consoleAtPortAccess;
    std::unique_ptr<music::Music> music;
};

} // namespace testing_support
