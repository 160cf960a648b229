#pragma once
#include <cstdint>
#include <iterator>
#include <vector>

#include "assets/packed.h"
#include "opening_rig.h"

namespace testing_support {

// The music started as the show starts it before the scene, so that the
// scene's sounds find the card, or find that there is none.
struct StartedMusic {
    explicit StartedMusic(OpeningRig& rig)
        : module(std::begin(assets::Tune), std::end(assets::Tune)) {
        cardFound = rig.music->musicInit(module.data());
    }
    std::vector<uint8_t> module; // the loader writes into it; it outlives the run
    bool cardFound = false;
};

} // namespace testing_support
