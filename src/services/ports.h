#pragma once
#include <cstdint>

// The I/O ports the show talks to, by the names the show uses for them, and
// the few values written to them that more than one element needs.
namespace services {

// Interrupt controller (master).
constexpr uint16_t kInterruptController = 0x20;
constexpr uint8_t kEndOfInterrupt = 0x20;

// Interval timer.
constexpr uint16_t kTimerCounter0 = 0x40;
constexpr uint16_t kTimerCommand = 0x43;

// Keyboard controller: the last byte the keyboard sent.
constexpr uint16_t kKeyboardData = 0x60;

// VGA.
constexpr uint16_t kMiscOutput = 0x3C2;
constexpr uint16_t kSequencerIndex = 0x3C4;
constexpr uint16_t kDacWriteIndex = 0x3C8;
constexpr uint16_t kDacData = 0x3C9;
constexpr uint16_t kCrtcIndex = 0x3D4;
constexpr uint16_t kCrtcData = 0x3D5;
constexpr uint16_t kInputStatus1 = 0x3DA;
constexpr uint8_t kVerticalRetraceBit = 0x08;

// Sound card: the bases probed, and a slow ISA port read only to wait.
constexpr uint16_t kUltrasoundFirstBase = 0x200;
constexpr uint16_t kUltrasoundLastBase = 0x280;
constexpr uint16_t kDelayPort = 0x300;

} // namespace services
