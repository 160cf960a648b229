#pragma once
#include <cstdint>

#include "music/ultrasound_driver.h"

namespace music {

// Finds the patterns and samples of the module and puts the samples on the
// card, back to back in instrument order.
class ModuleLoader {
  public:
    explicit ModuleLoader(UltrasoundDriver& driver) : driver_(driver) {}

    void loadModule(uint8_t* module);
    void uploadSample(uint8_t* sampleHeader);

    // Pattern p's header; filled for the module's patterns.
    const uint8_t* PatternTable[256] = {};
    // Instrument i + 1's sample header, or null when it has no sample.
    uint8_t* SampleTable[128] = {};
    uint32_t nextCardAddress = 0;

  private:
    UltrasoundDriver& driver_;
};

} // namespace music
