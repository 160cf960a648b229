#include "music/frequency_deltas.h"
#include "music/ultrasound_driver.h"

namespace music {

// One octave in 1/64 semitones, as frequency-control values for 44,100 Hz
// output: E(i) × 1024 / 44100, where E follows 8363 × 128 × 2^(i/768).
void UltrasoundDriver::buildFrequencyTable() {
    uint32_t e = FrequencyDeltas.start;
    for (int i = 0; i < 768; ++i) {
        FrequencyTable[i] = static_cast<uint16_t>(e * 1024u / 44100u);
        if (i < 767) e += FrequencyDeltas.increments[i];
    }
}

} // namespace music
