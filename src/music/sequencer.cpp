/*
 * Plays the module from the timer interrupt. Each tick counts tickCounter down, running the row
 * step when it reaches zero and the effect handlers otherwise. The row step decodes one cell per
 * channel, starts notes, and advances the row and order position. Passing the song length sets
 * stopped, which halts later ticks.
 */
#include "music/sequencer.h"

#include "music/decode_cell.h"
#include "music/module_layout.h"
#include "services/ports.h"

namespace music {

namespace {

constexpr uint8_t kSetVolume = 0x0C;

} // namespace

void Sequencer::interruptEntry(void* self) {
    static_cast<Sequencer*>(self)->timerTick();
}

uint8_t Sequencer::channelCount() const {
    return player.module[ModuleLayout::kChannels];
}

void Sequencer::timerTick() {
    ++ticks_;
    if (driver_.cardPresent() && player.stopped != 1) {
        // With tickCounter starting at 1 and speed 3, rows play on ticks 1, 4 and 7, and effects
        // on the ticks between.
        if (--player.tickCounter != 0)
            effectTick();
        else
            rowTick();
    }
    // Last: until now the controller holds back this IRQ and every lower one.
    ext_.outb(services::kInterruptController, services::kEndOfInterrupt);
}

void Sequencer::rowTick() {
    const uint8_t* module = player.module;
    player.tickCounter = player.speed;
    if (player.row == 0) {
        const uint8_t pattern = module[ModuleLayout::kOrderTable + player.orderPos];
        const uint8_t* header = loader_.PatternTable[pattern];
        player.rowsInPattern = header[ModuleLayout::kPatternRows];
        player.rowData = header + ModuleLayout::kPatternHeader;
    }
    const uint8_t count = channelCount();
    // Cells are decoded in channel order because each call returns where the next cell starts.
    for (uint8_t ch = 0; ch < count; ++ch)
        player.rowData = decodeCell(player.rowData, channels[ch]);
    for (uint8_t ch = 0; ch < count; ++ch) {
        ChannelState& c = channels[ch];
        if (c.note == 0) continue; // an instrument or effect alone waits for a note
        c.lastNote = c.note;
        if (c.instrument != 0) {
            c.lastInstrument = c.instrument;
            // A new instrument resets the volume to 63; a set-volume effect on the same row then
            // overrides it.
            c.volume = 63;
        }
        if (c.effect == kSetVolume) c.volume = c.effectParam;
        triggerNote(c, ch);
    }
    if (++player.row != player.rowsInPattern) return;
    player.row = 0;
    if (++player.orderPos != module[ModuleLayout::kSongLength]) return;
    player.orderPos = module[ModuleLayout::kRestartPosition];
    player.stopped = 1;
    ext_.trace("song_end", {{"tick", ticks_}});
}

void Sequencer::effectTick() {
    const uint8_t count = channelCount();
    for (uint8_t ch = 0; ch < count; ++ch) {
        const EffectHandler handler = EffectTable[channels[ch].effect & 0x0F];
        if (handler) (this->*handler)(channels[ch], ch);
    }
}

} // namespace music
