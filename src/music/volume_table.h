#pragma once
#include <cstdint>

namespace music {

// Current-volume register values for channel volumes 0 to 63 (exponent in
// bits 15-12, mantissa in bits 11-4). Volume 0 is quiet, not silent.
extern const uint16_t VolumeTable[64];

} // namespace music
