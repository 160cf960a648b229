#pragma once
#include <cstdint>

#include "assets/packed.h"

namespace scenes::opening {

struct CreditsState {
    uint8_t phase = 1;      // 1 fading in, 0 holding, 2 fading out
    uint8_t fadeLevel = 0;  // 0..63; 255 once a fade-out has passed 0
    uint16_t holdCount = 0; // 65535 once the last block is up
    const uint8_t* nextBlock = assets::CreditsText;
};

} // namespace scenes::opening
