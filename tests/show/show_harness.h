#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "pc/machine.h"
#include "show/program.h"

namespace testing_support {

struct TracedEvent {
    uint64_t frame;
    std::string name;
    std::string by;
    std::map<std::string, int64_t> numbers;
};

// Runs the show on a fresh machine without a card, feeding key bytes at given
// frames and recording the show's trace events with their frame numbers.
class ShowHarness : public pc::FrameListener, public pc::TraceSink {
  public:
    explicit ShowHarness(std::multimap<uint64_t, uint8_t> keys, uint64_t stopAfter = 0)
        : keys_(std::move(keys)), stopAfter_(stopAfter) {
        pc::MachineConfig config;
        config.frames = this;
        config.trace = this;
        machine = std::make_unique<pc::Machine>(config);
        program = std::make_unique<show::Program>(machine->extender(), machine->ports(),
                                                  machine->memory());
    }

    int run() {
        return machine->run([this] { program->main(); });
    }

    void onFrame() override {
        if (stopAfter_ != 0 && frame == stopAfter_) {
            machine->requestStop();
            return;
        }
        ++frame;
        auto [first, last] = keys_.equal_range(frame);
        for (auto it = first; it != last; ++it)
            machine->keyboard().receive(it->second);
    }

    void event(const char* name, const pc::TraceField* fields, size_t count) override {
        TracedEvent e{frame, name, ""};
        for (size_t i = 0; i < count; ++i)
            if (std::string(fields[i].key) == "by" && fields[i].text)
                e.by = fields[i].text;
            else if (!fields[i].text)
                e.numbers[fields[i].key] = fields[i].number;
        events.push_back(e);
    }

    const TracedEvent* find(const std::string& name) const {
        for (const TracedEvent& e : events)
            if (e.name == name) return &e;
        return nullptr;
    }

    uint64_t frame = 0;
    std::vector<TracedEvent> events;
    std::unique_ptr<pc::Machine> machine;
    std::unique_ptr<show::Program> program;

  private:
    std::multimap<uint64_t, uint8_t> keys_;
    uint64_t stopAfter_;
};

} // namespace testing_support
