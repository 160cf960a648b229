#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assets/packed.h"
#include "display/display_mode.h"
#include "music/music.h"
#include "pc/machine.h"
#include "scenes/opening/opening_scene.h"

namespace testing_support {

struct SceneEvent {
    std::string name;
    std::map<std::string, int64_t> numbers;
};

// The opening scene on a fresh machine in the show's display mode, without a
// card unless one is asked for. Elements are called directly; the screen, the
// DAC, the port traffic and the trace events are there to look at.
struct OpeningRig : pc::TraceSink, pc::FrameListener {
    explicit OpeningRig(std::optional<uint16_t> gusBase = std::nullopt) {
        pc::MachineConfig config;
        config.gusBase = gusBase;
        config.trace = this;
        config.frames = this;
        machine = std::make_unique<pc::Machine>(config);
        ext = std::make_unique<show::ExtenderServices>(machine->extender(), machine->ports(),
                                                       machine->memory());
        displayMode = std::make_unique<display::DisplayMode>(*ext, selector);
        music = std::make_unique<music::Music>(*ext);
        scene = std::make_unique<opening::OpeningScene>(*ext, *displayMode, *music, selector);
        selector = ext->allocateSelector();
        ext->setSelectorBase(selector, pc::LinearMemory::kVgaWindow);
        // As start-up does: finds the card (or marks it missing) before the mode set.
        music->musicInit(module.data());
        displayMode->setDisplayMode();
    }

    void event(const char* name, const pc::TraceField* fields, size_t count) override {
        SceneEvent e{name, {}};
        for (size_t i = 0; i < count; ++i)
            if (!fields[i].text) e.numbers[fields[i].key] = fields[i].number;
        events.push_back(e);
    }

    // Called at every wait for the retrace, with the picture of the frame before.
    void onFrame(const pc::FrameView&) override {
        ++waits;
        if (atWait) atWait(waits);
    }

    uint8_t* screen() { return machine->memory().at(pc::LinearMemory::kVgaWindow); }
    uint8_t pixel(uint32_t column, uint32_t line) { return screen()[line * 320 + column]; }
    const std::array<uint8_t, 768>& dac() const { return machine->vga().dac(); }

    void startLog() {
        log.clear();
        machine->ports().setLog(&log);
    }
    // The bytes sent to the DAC data port since startLog.
    std::vector<uint8_t> dacBytes() const {
        std::vector<uint8_t> bytes;
        for (const pc::PortAccess& a : log)
            if (a.kind == pc::PortAccess::Out && a.port == 0x3C9)
                bytes.push_back(static_cast<uint8_t>(a.value));
        return bytes;
    }

    std::vector<uint8_t> module{std::begin(assets::Tune), std::end(assets::Tune)};
    uint64_t waits = 0;
    std::function<void(uint64_t)> atWait;
    uint16_t selector = 0;
    std::vector<SceneEvent> events;
    std::vector<pc::PortAccess> log;
    std::unique_ptr<pc::Machine> machine;
    std::unique_ptr<show::ExtenderServices> ext;
    std::unique_ptr<display::DisplayMode> displayMode;
    std::unique_ptr<music::Music> music;
    std::unique_ptr<opening::OpeningScene> scene;
};

} // namespace testing_support
