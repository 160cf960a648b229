#pragma once
#include <cstdint>

namespace music {

// The card's port numbers. base is 0 before detection and 0xFFFF when no card
// answered: the whole show tests it against that marker.
struct UltrasoundPorts {
    static constexpr uint16_t kNoCard = 0xFFFF;

    uint16_t base = 0;
    uint16_t voiceSelect = 0;
    uint16_t registerSelect = 0;
    uint16_t dataLow = 0;
    uint16_t dataHigh = 0;
    uint16_t dramData = 0;
};

} // namespace music
