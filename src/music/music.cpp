#include "music/music.h"

#include "music/module_layout.h"

namespace music {

Music::Music(services::ExtenderServices& ext)
    : ext_(ext), driver_(ext), loader_(driver_), sequencer_(ext, driver_, loader_),
      timerHook_(ext, {&Sequencer::interruptEntry, &sequencer_}) {}

bool Music::musicInit(uint8_t* module) {
    sequencer_.player.module = module;
    if (!driver_.detectCard()) return false;

    // Printed while the samples go up; the screen is still in text mode.
    services::RealModeCall regs{};
    regs.setAh(0x09);
    const uint32_t message = driver_.cardFoundMessageAddress();
    regs.ds = services::realModeSegment(message);
    regs.setDx(services::realModeOffset(message));
    ext_.realModeInterrupt(0x21, regs);

    driver_.resetCard(module[ModuleLayout::kChannels]);
    loader_.loadModule(module);
    driver_.buildFrequencyTable();
    timerHook_.installTimer(); // last: the tick sees only finished tables
    return true;
}

void Music::musicStop() {
    if (!driver_.cardPresent()) return;
    timerHook_.removeTimer(); // first: no tick may run during the reset
    driver_.resetCard(sequencer_.player.module[ModuleLayout::kChannels]);
}

void Music::triggerNoteFromMain(const ChannelState& note, uint8_t voice) {
    ext_.disableInterrupts();
    sequencer_.triggerNote(note, voice);
    ext_.enableInterrupts();
    ext_.trace("sound_effect", {{"instrument", int64_t{note.lastInstrument}},
                                {"note", int64_t{note.lastNote}},
                                {"volume", int64_t{note.volume}}});
}

} // namespace music
