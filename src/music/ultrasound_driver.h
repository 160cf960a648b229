#pragma once
#include <cstdint>

#include "music/ultrasound_ports.h"
#include "services/extender_services.h"

namespace music {

// The console line of a found card, "$"-terminated for DOS; detection moves
// the middle digit of "200" up once per candidate that does not answer.
inline constexpr char kCardFoundText[] = "Gravis Ultrasound at port 200h found.$";
inline constexpr uint32_t kCardFoundPortDigit = 27;

// A sample as the voice start takes it: card address, sizes in bytes, loop flag.
struct SampleProperties {
    uint32_t cardAddress;
    uint32_t length;
    uint32_t loopStart;
    uint32_t loopLength;
    bool loops;
};

// Everything that touches the Gravis Ultrasound: detection, reset, card
// memory, and the per-voice volume, frequency and start.
class UltrasoundDriver {
  public:
    static constexpr int kVoices = 32;

    // Puts the card message into conventional memory, where DOS prints it from.
    explicit UltrasoundDriver(services::ExtenderServices& ext);

    bool detectCard();
    void resetCard(uint8_t channels);
    void pokeCardMemory(uint32_t address, uint8_t value);
    uint8_t peekCardMemory(uint32_t address);
    void cardDelay(uint32_t units);
    void buildFrequencyTable();
    void setVoiceVolume(uint8_t voice, uint8_t volume);
    void setVoiceFrequency(uint8_t voice, uint16_t pitch);
    void startVoice(uint8_t voice, const SampleProperties& sample, uint8_t volume, uint16_t pitch);

    bool cardPresent() const { return ports.base != UltrasoundPorts::kNoCard; }
    // Linear address of the card message, for DOS.
    uint32_t cardFoundMessageAddress() const;

    UltrasoundPorts ports;
    char* CardFoundMessage; // in conventional memory
    uint16_t FrequencyTable[768] = {};

  private:
    void selectVoice(uint8_t voice);
    void writeRegister8(uint8_t reg, uint8_t value);
    void writeRegister16(uint8_t reg, uint16_t value);
    uint8_t readRegister8(uint8_t reg);
    void readStatusRegisters();

    services::ExtenderServices& ext_;
};

} // namespace music
