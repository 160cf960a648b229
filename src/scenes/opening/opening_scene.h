#pragma once
#include <cstdint>

#include "display/display_mode.h"
#include "music/music.h"
#include "scenes/opening/credits_frame.h"
#include "scenes/opening/explosions_frame.h"
#include "scenes/opening/flyer_frame.h"
#include "scenes/opening/ground_frame.h"
#include "scenes/opening/shots_frame.h"
#include "scenes/opening/sparkles_frame.h"
#include "scenes/opening/walker_frame.h"
#include "services/extender_services.h"

namespace scenes::opening {

// The opening scene: its blocking set-up, its eight per-frame elements and
// every element's record, each starting from its value at program start.
// The elements' records are open so that the elements (and tests) read each
// other's, as the scene's timeline relies on.
class OpeningScene {
  public:
    OpeningScene(services::ExtenderServices& ext, display::DisplayMode& displayMode,
                 music::Music& music, const uint16_t& graphicsSelector)
        : ext_(ext), displayMode_(displayMode), music_(music), graphicsSelector_(graphicsSelector) {
    }
    OpeningScene(const OpeningScene&) = delete;
    OpeningScene& operator=(const OpeningScene&) = delete;

    // Waits, fades the title in and slides it to the top: 882 frames.
    void openingSetup();

    // The elements, called once per frame in this order.
    void sparklesFrame();
    void flyerFrame();
    void explosionsFrame();
    void groundFrame();
    void walkerFrame();
    void creditsFrame();
    void shotsFrame();
    void closingFadeFrame();

    // Starts a sound on voice 1 when there is a card; no tick comes between.
    void playSoundEffect(const music::ChannelState& record);

    SparklesState sparkles;
    FlyerState flyer;
    ExplosionsState explosions;
    GroundState ground;
    WalkerState walker;
    CreditsState credits;
    ShotsState shots;
    uint16_t closingLevel = 128;
    uint8_t openingEndFlag = 0;

  private:
    uint8_t* screen() { return ext_.pointer(graphicsSelector_); }
    void waitFrames(uint32_t count);

    services::ExtenderServices& ext_;
    display::DisplayMode& displayMode_;
    music::Music& music_;
    const uint16_t& graphicsSelector_;
};

} // namespace scenes::opening
