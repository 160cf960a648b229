/*
 * Drives the Gravis Ultrasound through port I/O supplied by ExtenderServices. detectCard tries
 * each base from the first to the last candidate, resets the card there and checks a byte written
 * to card memory, then records the port numbers the register helpers use. Each register access
 * writes a register number to the select port and then the data port, and per-voice registers need
 * a voice selected first, so callers keep such sequences free of interruption. resetCard stops
 * every voice and sets pans; startVoice programs volume, addresses and frequency before starting a
 * voice.
 */
#include "music/ultrasound_driver.h"

#include <cstring>

#include "music/volume_table.h"
#include "services/dos_area.h"
#include "services/ports.h"

namespace music {

namespace {

constexpr uint16_t kBaseStep = 0x10;
constexpr uint32_t kReadsPerDelayUnit = 7;
constexpr uint8_t kTestByte = 0xAA;

constexpr uint8_t kVoiceControl = 0x00;
constexpr uint8_t kFrequencyControl = 0x01;
constexpr uint8_t kLoopStartHigh = 0x02;
constexpr uint8_t kLoopStartLow = 0x03;
constexpr uint8_t kEndHigh = 0x04;
constexpr uint8_t kEndLow = 0x05;
constexpr uint8_t kCurrentVolume = 0x09;
constexpr uint8_t kPositionHigh = 0x0A;
constexpr uint8_t kPositionLow = 0x0B;
constexpr uint8_t kPan = 0x0C;
constexpr uint8_t kRampControl = 0x0D;
constexpr uint8_t kActiveVoices = 0x0E;
constexpr uint8_t kDmaControl = 0x41;
constexpr uint8_t kDramAddressLow = 0x43;
constexpr uint8_t kDramAddressHigh = 0x44;
constexpr uint8_t kTimerControl = 0x45;
constexpr uint8_t kSamplingControl = 0x49;
constexpr uint8_t kReset = 0x4C;
constexpr uint8_t kVoiceIrqSource = 0x8F;

constexpr uint8_t kStopVoice = 0x02;
constexpr uint8_t kStoppedAndStop = 0x03;
constexpr uint8_t kRunOnce = 0x00;
constexpr uint8_t kRunLooping = 0x08;
constexpr uint8_t kHeldInReset = 0x00;
constexpr uint8_t kRunning = 0x01;
constexpr uint8_t kRunningWithOutputAndIrqs = 0x07;
constexpr uint8_t kRunningWithOutput = 0x03;
constexpr uint8_t kLineOutOnly = 0x01; // line in off, line out on, microphone off

constexpr uint16_t kRegisterSelect = 0x103;
constexpr uint16_t kDataLow = 0x104;
constexpr uint16_t kDataHigh = 0x105;
constexpr uint16_t kDramData = 0x107;
constexpr uint16_t kStatus = 0x100;

// Card addresses go out as two 16-bit registers: bits 7 to 19 in the high one, and bits 0 to 6 in
// the top of the low one. For 0x12345 the high value is 0x246 and the low value is 0x8A00.
uint16_t addressHigh(uint32_t address) {
    return static_cast<uint16_t>((address >> 7) & 0x1FFF);
}

uint16_t addressLow(uint32_t address) {
    return static_cast<uint16_t>((address & 0x7F) << 9);
}

} // namespace

UltrasoundDriver::UltrasoundDriver(services::ExtenderServices& ext)
    : CardFoundMessage(reinterpret_cast<char*>(
          ext.linear(ext.programBase() + services::DosArea::kCardFoundMessage))),
      ext_(ext) {
    // Copies the text without its NUL, since DOS stops at the final '$'.
    std::memcpy(CardFoundMessage, kCardFoundText, sizeof kCardFoundText - 1);
}

uint32_t UltrasoundDriver::cardFoundMessageAddress() const {
    return ext_.programBase() + services::DosArea::kCardFoundMessage;
}

bool UltrasoundDriver::detectCard() {
    ports.base = services::kUltrasoundFirstBase;
    do {
        const uint16_t select = static_cast<uint16_t>(ports.base + kRegisterSelect);
        const uint16_t data = static_cast<uint16_t>(ports.base + kDataHigh);
        ext_.outb(select, kReset);
        ext_.outb(data, kHeldInReset);
        cardDelay(2);
        ext_.outb(select, kReset);
        ext_.outb(data, kRunning);
        // A card is taken as present at this base when a byte written to card memory address 0
        // reads back unchanged after the delay.
        pokeCardMemory(0, kTestByte);
        cardDelay(6);
        if (peekCardMemory(0) == kTestByte) {
            ports.voiceSelect = static_cast<uint16_t>(ports.base + 0x102);
            ports.registerSelect = select;
            ports.dataLow = static_cast<uint16_t>(ports.base + kDataLow);
            ports.dataHigh = data;
            ports.dramData = static_cast<uint16_t>(ports.base + kDramData);
            return true;
        }
        ++CardFoundMessage[kCardFoundPortDigit];
        ports.base = static_cast<uint16_t>(ports.base + kBaseStep);
    } while (ports.base <= services::kUltrasoundLastBase);
    ports.base = UltrasoundPorts::kNoCard;
    return false;
}

// Through the ports of the current base, so that detection can use it on
// every candidate.
void UltrasoundDriver::pokeCardMemory(uint32_t address, uint8_t value) {
    ext_.outb(static_cast<uint16_t>(ports.base + kRegisterSelect), kDramAddressLow);
    // The low 16 address bits go out as one word and bits 16 to 23 as a byte; higher bits are
    // dropped.
    ext_.outw(static_cast<uint16_t>(ports.base + kDataLow), static_cast<uint16_t>(address));
    ext_.outb(static_cast<uint16_t>(ports.base + kRegisterSelect), kDramAddressHigh);
    ext_.outb(static_cast<uint16_t>(ports.base + kDataHigh), static_cast<uint8_t>(address >> 16));
    ext_.outb(static_cast<uint16_t>(ports.base + kDramData), value);
}

uint8_t UltrasoundDriver::peekCardMemory(uint32_t address) {
    ext_.outb(static_cast<uint16_t>(ports.base + kRegisterSelect), kDramAddressLow);
    ext_.outw(static_cast<uint16_t>(ports.base + kDataLow), static_cast<uint16_t>(address));
    ext_.outb(static_cast<uint16_t>(ports.base + kRegisterSelect), kDramAddressHigh);
    ext_.outb(static_cast<uint16_t>(ports.base + kDataHigh), static_cast<uint8_t>(address >> 16));
    return ext_.inb(static_cast<uint16_t>(ports.base + kDramData));
}

void UltrasoundDriver::cardDelay(uint32_t units) {
    // Each unit is seven reads of the delay port, so cardDelay(2) makes 14 reads.
    for (uint32_t i = 0; i < units * kReadsPerDelayUnit; ++i)
        ext_.inb(services::kDelayPort);
}

void UltrasoundDriver::selectVoice(uint8_t voice) {
    ext_.outb(ports.voiceSelect, voice);
}

void UltrasoundDriver::writeRegister8(uint8_t reg, uint8_t value) {
    ext_.outb(ports.registerSelect, reg);
    ext_.outb(ports.dataHigh, value);
}

void UltrasoundDriver::writeRegister16(uint8_t reg, uint16_t value) {
    ext_.outb(ports.registerSelect, reg);
    ext_.outw(ports.dataLow, value);
}

uint8_t UltrasoundDriver::readRegister8(uint8_t reg) {
    ext_.outb(ports.registerSelect, reg);
    return ext_.inb(ports.dataHigh);
}

void UltrasoundDriver::readStatusRegisters() {
    readRegister8(kDmaControl);
    readRegister8(kSamplingControl);
    readRegister8(kVoiceIrqSource);
}

void UltrasoundDriver::resetCard(uint8_t channels) {
    writeRegister8(kReset, kHeldInReset);
    cardDelay(2);
    writeRegister8(kReset, kRunning);
    cardDelay(2);
    writeRegister8(kDmaControl, 0x00);
    writeRegister8(kTimerControl, 0x00);
    writeRegister8(kSamplingControl, 0x00);
    writeRegister8(kActiveVoices, static_cast<uint8_t>(channels | 0xC0));
    ext_.inb(static_cast<uint16_t>(ports.base + kStatus));
    readStatusRegisters();
    // All 32 voices are stopped, not just the module's channels, and their volume ramps are
    // stopped too.
    for (uint8_t voice = 0; voice < kVoices; ++voice) {
        selectVoice(voice);
        writeRegister8(kVoiceControl, kStoppedAndStop);
        writeRegister8(kRampControl, kStoppedAndStop);
    }
    readStatusRegisters();
    writeRegister8(kReset, kRunningWithOutputAndIrqs);
    // Pans start at 2 and step by 3 modulo 16, giving 2, 5, 8, 11, 14, 1, 4 and so on, so
    // neighbouring voices sit apart.
    uint8_t pan = 2;
    for (uint8_t voice = 0; voice < kVoices; ++voice) {
        selectVoice(voice);
        writeRegister8(kPan, pan);
        pan = static_cast<uint8_t>((pan + 3) % 16);
    }
}

void UltrasoundDriver::setVoiceVolume(uint8_t voice, uint8_t volume) {
    // Clamping keeps the table index at 63 or below. setVolumeEffect passes parameters of 64 and
    // above unchanged and relies on this.
    if (volume >= 64) volume = 63;
    selectVoice(voice);
    writeRegister16(kCurrentVolume, VolumeTable[volume]);
}

void UltrasoundDriver::setVoiceFrequency(uint8_t voice, uint16_t pitch) {
    // Above octave 12 no frequency is defined; the sequencer never forms one.
    const int octave = pitch / 768 > 12 ? 12 : pitch / 768;
    // The pitch picks an entry within one octave of the table and a right shift by 12 minus the
    // octave. For example, pitch 2668 gives octave 3, index 364 and a shift of 9.
    const int index = pitch % 768;
    selectVoice(voice);
    writeRegister16(kFrequencyControl,
                    static_cast<uint16_t>(FrequencyTable[index] >> (12 - octave)));
}

void UltrasoundDriver::startVoice(uint8_t voice, const SampleProperties& sample, uint8_t volume,
                                  uint16_t pitch) {
    const uint32_t a = sample.cardAddress;
    selectVoice(voice);
    // The voice is stopped before its addresses are rewritten, so it does not run between half-set
    // start and end registers.
    writeRegister8(kVoiceControl, kStopVoice);
    setVoiceVolume(voice, volume);
    selectVoice(voice);
    writeRegister16(kPositionHigh, addressHigh(a));
    writeRegister16(kPositionLow, addressLow(a));
    writeRegister16(kLoopStartHigh, addressHigh(a + sample.loopStart));
    writeRegister16(kLoopStartLow, addressLow(a + sample.loopStart));
    // A looping sample ends at its loop end, any other at its length. At address 1000, a loop
    // start of 200 and loop length of 300 give 1500, while an 800-byte one-shot gives 1800.
    const uint32_t end =
        sample.loops ? a + sample.loopStart + sample.loopLength : a + sample.length;
    writeRegister16(kEndHigh, addressHigh(end));
    writeRegister16(kEndLow, addressLow(end));
    setVoiceFrequency(voice, pitch);
    selectVoice(voice);
    writeRegister8(kVoiceControl, sample.loops ? kRunLooping : kRunOnce);
    ext_.outb(ports.base, kLineOutOnly);
    // Leaves the reset register at kRunningWithOutput, not the kRunningWithOutputAndIrqs value
    // that resetCard sets.
    writeRegister8(kReset, kRunningWithOutput);
}

} // namespace music
