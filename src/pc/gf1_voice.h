#pragma once
#include <cstdint>

#include "pc/gf1_registers.h"

namespace pc {

// One GF1 voice: its address registers, frequency, volume and pan, and the
// walk through card memory. Positions carry a 10-bit fraction, so the lowest
// bit of the frequency control counts.
class Gf1Voice {
  public:
    static constexpr uint32_t kAddressMask = 0xFFFFF; // 1 MB of card memory

    // Voice registers (gf1::kVoiceControl to gf1::kVolumeRampControl) as the
    // card takes and gives them.
    void write(uint8_t reg, uint16_t value);
    uint16_t read(uint8_t reg) const;

    bool running() const { return !(control_ & (gf1::kStopped | gf1::kStop)); }
    void stop() { control_ |= gf1::kStopped | gf1::kStop; }
    uint8_t pan() const { return pan_; }

    // The voice's output for one sample (volume applied, before pan), then
    // one step on. Only for a running voice.
    int32_t next(const uint8_t* memory);
    // Where `samples` calls of next() would leave the voice, without making them.
    void skip(uint64_t samples);

  private:
    static constexpr int kFractionBits = 10;

    // The card's address format: bits 19-7 in the high word, bits 6-0 and a
    // 9-bit fraction in the low word.
    static uint16_t highPart(uint32_t position);
    static uint16_t lowPart(uint32_t position);
    static uint32_t withHighPart(uint32_t position, uint16_t high);
    static uint32_t withLowPart(uint32_t position, uint16_t low);
    void passEnd();

    uint8_t control_ = gf1::kStopped | gf1::kStop;
    uint16_t frequency_ = 0;
    uint32_t loopStart_ = 0; // positions, 10-bit fraction
    uint32_t end_ = 0;
    uint32_t position_ = 0;
    uint16_t volume_ = 0;
    int64_t gain_ = 256; // (256 + mantissa) << exponent; full scale 2^24
    uint8_t pan_ = 7;
};

} // namespace pc
