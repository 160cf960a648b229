#pragma once
#include <cstdint>

namespace music {

// The seed of the frequency table: E(0) = 8363 × 128, then the increments
// D(i) = floor(E(0) × 2^(i/768) × (2^(1/768) - 1)), stored as data.
struct FrequencyDeltasSeed {
    uint32_t start;
    uint16_t increments[767];
};

extern const FrequencyDeltasSeed FrequencyDeltas;

} // namespace music
