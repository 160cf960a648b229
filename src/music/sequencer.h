#pragma once
#include <cstdint>

#include "music/module_loader.h"
#include "music/player_state.h"
#include "music/ultrasound_driver.h"
#include "services/extender_services.h"

namespace music {

// Plays the tune from the timer interrupt, 3 ticks a row, once through.
class Sequencer {
  public:
    static constexpr int kChannels = 32;

    Sequencer(services::ExtenderServices& ext, UltrasoundDriver& driver, const ModuleLoader& loader)
        : ext_(ext), driver_(driver), loader_(loader) {}

    // The IRQ 0 handler, as the machine calls it.
    static void interruptEntry(void* self);
    void timerTick();
    // Starts the record's last note and instrument at its volume on a voice.
    void triggerNote(const ChannelState& channel, uint8_t voice);
    void volumeSlide(ChannelState& channel, uint8_t voice);
    void setVolumeEffect(ChannelState& channel, uint8_t voice);

    PlayerState player;
    ChannelState channels[kChannels];

  private:
    void rowTick();
    void effectTick();
    uint8_t channelCount() const;

    services::ExtenderServices& ext_;
    UltrasoundDriver& driver_;
    const ModuleLoader& loader_;
    int64_t ticks_ = 0; // since the hook, for the trace
};

// Effect handlers by the low four bits of the effect type; most are empty.
using EffectHandler = void (Sequencer::*)(ChannelState&, uint8_t);
extern const EffectHandler EffectTable[16];

} // namespace music
