#pragma once
#include <cstdint>

#include "music/player_state.h"

namespace music {

// Fills the five row fields of the record from one packed cell; returns the
// location after the cell.
const uint8_t* decodeCell(const uint8_t* cell, ChannelState& channel);

} // namespace music
