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

namespace testing_support {

struct RecordedEvent {
    std::string name;
    std::map<std::string, int64_t> numbers;
};

// The music on a fresh machine, with or without a card, its console text,
// trace events and (on demand) port traffic recorded.
struct MusicRig : pc::ConsoleSink, pc::TraceSink {
    explicit MusicRig(std::optional<uint16_t> gusBase = 0x220) {
        pc::MachineConfig config;
        config.gusBase = gusBase;
        config.console = this;
        config.trace = this;
        machine = std::make_unique<pc::Machine>(config);
        ext = std::make_unique<show::ExtenderServices>(machine->extender(), machine->ports(),
                                                       machine->memory());
        music = std::make_unique<music::Music>(*ext);
    }

    void write(const char* text, size_t length) override {
        console.append(text, length);
        consoleAtPortAccess.push_back(log.size());
    }
    void event(const char* name, const pc::TraceField* fields, size_t count) override {
        RecordedEvent e{name, {}};
        for (size_t i = 0; i < count; ++i)
            if (!fields[i].text) e.numbers[fields[i].key] = fields[i].number;
        events.push_back(e);
    }
    const RecordedEvent* find(const std::string& name) const {
        for (const RecordedEvent& e : events)
            if (e.name == name) return &e;
        return nullptr;
    }

    void startLog() {
        log.clear();
        machine->ports().setLog(&log);
    }
    pc::Gf1& card() { return *machine->gf1(); }
    music::Sequencer& sequencer() { return music->sequencer(); }
    void ticks(int n) {
        for (int i = 0; i < n; ++i)
            sequencer().timerTick();
    }

    std::string console;
    std::vector<size_t> consoleAtPortAccess;
    std::vector<RecordedEvent> events;
    std::vector<pc::PortAccess> log;
    std::unique_ptr<pc::Machine> machine;
    std::unique_ptr<show::ExtenderServices> ext;
    std::unique_ptr<music::Music> music;
};

} // namespace testing_support
