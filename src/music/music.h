#pragma once
#include <cstdint>

#include "music/module_loader.h"
#include "music/player_state.h"
#include "music/sequencer.h"
#include "music/timer_hook.h"
#include "music/ultrasound_driver.h"
#include "services/extender_services.h"

namespace music {

// The music as the rest of the show sees it: start, stop, and single notes
// played from the main program.
class Music {
  public:
    explicit Music(services::ExtenderServices& ext);
    Music(const Music&) = delete;
    Music& operator=(const Music&) = delete;

    // Finds the card, announces it, loads the module and starts the tune.
    // False when no card answers; then nothing else happens.
    bool musicInit(uint8_t* module);
    void musicStop();

    // A sound effect from the main program: the note starts with the timer
    // held off, so no tick can come between its card accesses.
    void triggerNoteFromMain(const ChannelState& note, uint8_t voice);

    UltrasoundDriver& driver() { return driver_; }
    ModuleLoader& loader() { return loader_; }
    Sequencer& sequencer() { return sequencer_; }
    TimerHook& timerHook() { return timerHook_; }

  private:
    services::ExtenderServices& ext_;
    UltrasoundDriver driver_;
    ModuleLoader loader_;
    Sequencer sequencer_;
    TimerHook timerHook_;
};

} // namespace music
