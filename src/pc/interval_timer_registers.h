#pragma once
#include <cstdint>

// The 8253 interval timer's ports and its control word, under the names of
// the chip's own register list.
namespace pc::interval_timer {

inline constexpr uint16_t kCounter0Port = 0x40;
inline constexpr uint16_t kControlWordPort = 0x43;

// Control word: SC1 SC0 | RW1 RW0 | M2 M1 M0 | BCD.
inline constexpr int kSelectCounterShift = 6; // 0 = counter 0
inline constexpr int kReadWriteShift = 4;
inline constexpr uint8_t kReadWriteMask = 0x03;
inline constexpr int kModeShift = 1;
inline constexpr uint8_t kModeMask = 0x07;

// The read/write field: what a write to the counter's port loads.
inline constexpr uint8_t kLatchCount = 0;
inline constexpr uint8_t kLowByteOnly = 1;
inline constexpr uint8_t kHighByteOnly = 2;
inline constexpr uint8_t kLowThenHighByte = 3;

inline constexpr uint8_t kSquareWave = 3;       // mode 3, what the BIOS sets
inline constexpr uint32_t kFullCount = 0x10000; // a count of 0 counts 65,536

} // namespace pc::interval_timer
