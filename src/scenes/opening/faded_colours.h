#pragma once
#include <cstdint>

#include "services/extender_services.h"

namespace scenes::opening {

// Writes `count` colours of the opening palette from colour `first` on to the
// DAC, every component scaled to floor(c * multiplier / 2^shift).
void writeFadedColours(services::ExtenderServices& ext, uint8_t first, uint16_t count,
                       uint16_t multiplier, uint8_t shift);

} // namespace scenes::opening
