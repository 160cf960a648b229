#pragma once
#include <cstdint>

// The GF1's ports, registers and bits, under the names of the card's own
// register list. Ports are offsets from the card's base port.
namespace pc::gf1 {

// Ports: two blocks of sixteen, at base and at base + 0x100.
inline constexpr uint16_t kPortBlock = 0x10;
inline constexpr uint16_t kSecondBlock = 0x100;
inline constexpr uint16_t kMixControl = 0x000;
inline constexpr uint16_t kStatus = 0x100;
inline constexpr uint16_t kVoiceSelect = 0x102;
inline constexpr uint16_t kRegisterSelect = 0x103;
inline constexpr uint16_t kDataLow = 0x104;
inline constexpr uint16_t kDataHigh = 0x105;
inline constexpr uint16_t kDramData = 0x107;

// Mix control.
inline constexpr uint8_t kLineOutOff = 0x02;

// Voice registers, written at their number and read back at kReadVoice + n.
inline constexpr uint8_t kVoiceControl = 0x00;
inline constexpr uint8_t kFrequencyControl = 0x01;
inline constexpr uint8_t kLoopStartHigh = 0x02;
inline constexpr uint8_t kLoopStartLow = 0x03;
inline constexpr uint8_t kEndHigh = 0x04;
inline constexpr uint8_t kEndLow = 0x05;
inline constexpr uint8_t kCurrentVolume = 0x09;
inline constexpr uint8_t kPositionHigh = 0x0A;
inline constexpr uint8_t kPositionLow = 0x0B;
inline constexpr uint8_t kPan = 0x0C;
inline constexpr uint8_t kVolumeRampControl = 0x0D;
inline constexpr uint8_t kVoiceRegisters = 0x0E; // 0x00 to 0x0D
inline constexpr uint8_t kReadVoice = 0x80;

// Global registers.
inline constexpr uint8_t kActiveVoices = 0x0E;
inline constexpr uint8_t kDramAddressLow = 0x43;
inline constexpr uint8_t kDramAddressHigh = 0x44;
inline constexpr uint8_t kReset = 0x4C;
inline constexpr uint8_t kReadActiveVoices = 0x8E;
inline constexpr uint8_t kVoiceIrqSource = 0x8F;

// Voice control bits.
inline constexpr uint8_t kStopped = 0x01; // read: the voice stands
inline constexpr uint8_t kStop = 0x02;    // write: stop it
inline constexpr uint8_t kLoop = 0x08;

// Active voices: the count less one in the low five bits; the top two bits
// read as set.
inline constexpr uint8_t kActiveVoicesMask = 0x1F;
inline constexpr uint8_t kActiveVoicesReadBits = 0xC0;

// Voice IRQ source: the top three bits set when no voice asks for one.
inline constexpr uint8_t kNoVoiceIrq = 0xE0;

// Volume ramp control: bits 0 and 1 stand for a stopped ramp.
inline constexpr uint8_t kRampStopped = 0x03;

// Current volume: a 4-bit exponent and an 8-bit mantissa in bits 15-4.
inline constexpr int kVolumeExponentShift = 12;
inline constexpr int kVolumeMantissaShift = 4;
inline constexpr uint16_t kVolumeMantissaMask = 0xFF;

// Pan: 0 full left to 15 full right.
inline constexpr uint8_t kPanMask = 0x0F;

// Reset bits.
inline constexpr uint8_t kRun = 0x01;
inline constexpr uint8_t kOutputEnable = 0x02;

// Address registers: the high word holds address bits 19-7 in its bits 12-0;
// the low word bits 6-0 in its bits 15-9, then a 9-bit fraction.
inline constexpr uint16_t kHighAddressMask = 0x1FFF;
inline constexpr int kLowAddressShift = 9;
inline constexpr uint16_t kLowFractionMask = 0x1FF;

} // namespace pc::gf1
