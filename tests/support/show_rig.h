#pragma once
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pc/machine.h"
#include "runner/picture_block.h"
#include "runner/show_executable.h"
#include "services/extender_services.h"

namespace testing_support {

struct TracedEvent {
    uint64_t frame;
    std::string name;
    std::string by; // the "by" field, when there is one
    std::map<std::string, int64_t> numbers;
    std::map<std::string, std::string> texts;
};

struct RigConfig {
    std::optional<uint16_t> gusBase;       // no card when empty
    std::multimap<uint64_t, uint8_t> keys; // key bytes as their frame begins
    uint64_t stopAfter = 0;                // 0: never
    pc::FileSource* files = nullptr;       // what DOS serves
    bool graphicsSelector = true;          // false when the program allocates its own
};

// A fresh machine as the show sees it: the extender services, a graphics
// selector based at the VGA window, views of the screen and the DAC, a port
// log, and the trace events and console text with the frames they fell in.
// Frames count the retraces the program waits for, from 1.
class ShowRig : public pc::FrameListener, public pc::TraceSink, public pc::ConsoleSink {
  public:
    static constexpr uint32_t kWidth = 320;
    static constexpr uint32_t kRows = 204;

    explicit ShowRig(RigConfig config = {}) : config_(std::move(config)) {
        pc::MachineConfig machineConfig;
        machineConfig.gusBase = config_.gusBase;
        machineConfig.files = config_.files ? config_.files : &executable_;
        machineConfig.frames = this;
        machineConfig.trace = this;
        machineConfig.console = this;
        machine = std::make_unique<pc::Machine>(machineConfig);
        ext = std::make_unique<services::ExtenderServices>(machine->extender(), machine->ports(),
                                                           machine->memory());
        if (config_.graphicsSelector) {
            graphicsSelector = ext->allocateSelector();
            ext->setSelectorBase(graphicsSelector, pc::LinearMemory::kVgaWindow);
        }
    }
    ShowRig(const ShowRig&) = delete;
    ShowRig& operator=(const ShowRig&) = delete;

    // The screen as the show draws it (offset = row × 320 + column).
    uint8_t* screen() { return machine->memory().at(pc::LinearMemory::kVgaWindow); }
    uint8_t pixel(uint32_t column, uint32_t row) { return screen()[row * kWidth + column]; }
    bool screenAll(uint8_t value) {
        return std::all_of(screen(), screen() + kWidth * kRows,
                           [value](uint8_t p) { return p == value; });
    }
    // The DAC as 256 × R, G, B, 6-bit.
    const std::array<uint8_t, 768>& dac() const { return machine->vga().dac(); }
    // The frame as the VGA would show it now.
    pc::FrameView view() const { return machine->vga().frameView(); }

    // Port traffic from now on, into log.
    void startLog() {
        log.clear();
        machine->ports().setLog(&log);
    }
    void stopLog() { machine->ports().setLog(nullptr); }
    std::vector<uint8_t> bytesWrittenTo(uint16_t port) const {
        std::vector<uint8_t> bytes;
        for (const pc::PortAccess& a : log)
            if (a.kind == pc::PortAccess::Out && a.width == 8 && a.port == port)
                bytes.push_back(static_cast<uint8_t>(a.value));
        return bytes;
    }

    const TracedEvent* find(const std::string& name) const {
        for (const TracedEvent& e : events)
            if (e.name == name) return &e;
        return nullptr;
    }

    void onFrame(const pc::FrameView&) override {
        if (config_.stopAfter != 0 && frame == config_.stopAfter) {
            machine->requestStop();
            return;
        }
        ++frame;
        auto [first, last] = config_.keys.equal_range(frame);
        for (auto it = first; it != last; ++it)
            machine->keyboard().receive(it->second);
    }
    void event(const char* name, const pc::TraceField* fields, size_t count) override {
        TracedEvent e{frame, name, "", {}, {}};
        for (size_t i = 0; i < count; ++i) {
            if (std::string(fields[i].key) == "by" && fields[i].text) e.by = fields[i].text;
            if (fields[i].text)
                e.texts[fields[i].key] = fields[i].text;
            else
                e.numbers[fields[i].key] = fields[i].number;
        }
        events.push_back(e);
    }
    void write(const char* text, size_t length) override { console.append(text, length); }

    uint64_t frame = 0;
    std::vector<TracedEvent> events;
    std::string console;
    std::vector<pc::PortAccess> log;
    std::unique_ptr<pc::Machine> machine;
    std::unique_ptr<services::ExtenderServices> ext;
    uint16_t graphicsSelector = 0;

  private:
    RigConfig config_;
    runner::ShowExecutable executable_{runner::packedPictureBlock()};
};

} // namespace testing_support
