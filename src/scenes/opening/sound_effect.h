#pragma once
#include "music/player_state.h"

namespace scenes::opening {

// The scene's two sounds, played on voice 1 with a record of their own.
inline constexpr music::ChannelState ExplosionSound{
    .lastNote = 40, .lastInstrument = 1, .volume = 63};
inline constexpr music::ChannelState ShotSound{.lastNote = 45, .lastInstrument = 24, .volume = 40};

} // namespace scenes::opening
