#pragma once
#include <cstdint>

namespace music {

// Where the tune is. Counters are 8-bit, as the player keeps them.
struct PlayerState {
    uint8_t* module = nullptr;
    const uint8_t* rowData = nullptr; // the next packed cell
    uint8_t tickCounter = 1;          // so that the first tick plays row 0
    uint8_t speed = 3;                // ticks per row; nothing changes it
    uint8_t orderPos = 0;
    uint8_t row = 0;
    uint8_t rowsInPattern = 0;
    uint8_t stopped = 0;
};

// One channel: this row's cell (overwritten at every row tick), then what
// persists from row to row. A sound effect passes one of its own.
struct ChannelState {
    uint8_t note = 0; // 0 = none
    uint8_t instrument = 0;
    uint8_t volumeColumn = 0;
    uint8_t effect = 0;
    uint8_t effectParam = 0;
    uint8_t lastNote = 0;
    uint8_t lastInstrument = 0; // 1-based; 0 = none chosen yet
    uint8_t volume = 0;
};

} // namespace music
