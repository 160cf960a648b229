#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "assets/packed.h"
#include "display/display_mode.h"
#include "music/music.h"
#include "scenes/opening/opening_scene.h"
#include "services/ports.h"
#include "support/show_rig.h"

namespace testing_support {

// The opening scene on the shared rig, in the show's display mode, without a
// card unless one is asked for. Elements are called directly; the screen, the
// DAC, the port traffic and the trace events are there to look at.
struct OpeningRig : ShowRig {
    explicit OpeningRig(std::optional<uint16_t> gusBase = std::nullopt)
        : ShowRig(RigConfig{gusBase}) {
        displayMode = std::make_unique<display::DisplayMode>(*ext, graphicsSelector);
        music = std::make_unique<music::Music>(*ext);
        scene = std::make_unique<scenes::opening::OpeningScene>(*ext, *displayMode, *music,
                                                                graphicsSelector);
        // As start-up does: finds the card (or marks it missing) before the mode set.
        music->musicInit(module.data());
        displayMode->setDisplayMode();
    }

    // Called at every wait for the retrace, with the picture of the frame before.
    void onFrame(const pc::FrameView& view) override {
        ShowRig::onFrame(view);
        if (atWait) atWait(frame);
    }

    // The bytes sent to the DAC data port since startLog.
    std::vector<uint8_t> dacBytes() const { return bytesWrittenTo(services::kDacData); }

    std::function<void(uint64_t)> atWait;
    std::vector<uint8_t> module{std::begin(assets::Tune), std::end(assets::Tune)};
    std::unique_ptr<display::DisplayMode> displayMode;
    std::unique_ptr<music::Music> music;
    std::unique_ptr<scenes::opening::OpeningScene> scene;
};

} // namespace testing_support
