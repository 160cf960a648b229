#pragma once
#include <cstdint>

// The VGA's ports, register indices and bits, under the names of the VGA's
// own register list.
namespace pc::vga {

// The VGA answers at 0x3C0 to 0x3DF (colour addressing); the attribute
// controller's index/data port is the first of them.
inline constexpr uint16_t kAttributeController = 0x3C0;
inline constexpr uint16_t kPortCount = 0x20;

inline constexpr uint16_t kMiscWrite = 0x3C2;
inline constexpr uint16_t kSequencerIndex = 0x3C4;
inline constexpr uint16_t kSequencerData = 0x3C5;
inline constexpr uint16_t kDacReadIndex = 0x3C7;
inline constexpr uint16_t kDacWriteIndex = 0x3C8;
inline constexpr uint16_t kDacData = 0x3C9;
inline constexpr uint16_t kMiscRead = 0x3CC;
inline constexpr uint16_t kCrtcIndex = 0x3D4;
inline constexpr uint16_t kCrtcData = 0x3D5;
inline constexpr uint16_t kInputStatus1 = 0x3DA;

// Miscellaneous Output: bits 3-2 pick the dot clock.
inline constexpr int kClockSelectShift = 2;
inline constexpr uint8_t kClockSelectMask = 0x03;
inline constexpr uint8_t kClock28MHz = 0x01; // else 25.175 MHz
inline constexpr uint32_t kDotClock25MHz = 25175000;
inline constexpr uint32_t kDotClock28MHz = 28322000;

// Input status 1.
inline constexpr uint8_t kVerticalRetrace = 0x08;

// Sequencer.
inline constexpr uint8_t kSequencerReset = 0x00;
inline constexpr uint8_t kClockingMode = 0x01;
inline constexpr uint8_t kMapMask = 0x02;
inline constexpr uint8_t kCharacterMapSelect = 0x03;
inline constexpr uint8_t kMemoryMode = 0x04;
inline constexpr uint8_t kSequencerRegisters = 0x05;
// Clocking Mode bits.
inline constexpr uint8_t kEightDotCharacters = 0x01; // else nine
inline constexpr uint8_t kHalfDotClock = 0x08;

// CRT controller.
inline constexpr uint8_t kHorizontalTotal = 0x00;
inline constexpr uint8_t kHorizontalDisplayEnd = 0x01;
inline constexpr uint8_t kVerticalTotal = 0x06;
inline constexpr uint8_t kOverflow = 0x07;
inline constexpr uint8_t kMaximumScanLine = 0x09;
inline constexpr uint8_t kStartAddressHigh = 0x0C;
inline constexpr uint8_t kStartAddressLow = 0x0D;
inline constexpr uint8_t kVerticalRetraceStart = 0x10;
inline constexpr uint8_t kVerticalRetraceEnd = 0x11;
inline constexpr uint8_t kVerticalDisplayEnd = 0x12;
inline constexpr uint8_t kUnderlineLocation = 0x14;
inline constexpr uint8_t kCrtcRegisters = 0x19;
// The last register that the lock guards.
inline constexpr uint8_t kLastLockedRegister = kOverflow;

// Horizontal Total counts five character clocks fewer than the line has.
inline constexpr uint32_t kHorizontalTotalBias = 5;
// Vertical Total counts two lines fewer than the frame has.
inline constexpr uint32_t kVerticalTotalBias = 2;

// Overflow: bits 8 and 9 of the vertical counts, and line compare's bit 8.
inline constexpr int kVerticalTotalBit8 = 0;
inline constexpr int kVerticalDisplayEndBit8 = 1;
inline constexpr int kVerticalRetraceStartBit8 = 2;
inline constexpr uint8_t kLineCompareBit8 = 0x10;
inline constexpr int kVerticalTotalBit9 = 5;
inline constexpr int kVerticalDisplayEndBit9 = 6;
inline constexpr int kVerticalRetraceStartBit9 = 7;

// Maximum Scan Line: the lines of a character row, less one; scan doubling.
inline constexpr uint8_t kScanLinesMask = 0x1F;
inline constexpr uint8_t kScanDoubling = 0x80;

// Vertical Retrace End: where the retrace ends (low four bits of the line
// counter); the lock on registers 0x00 to 0x07.
inline constexpr uint8_t kRetraceEndMask = 0x0F;
inline constexpr uint8_t kProtect = 0x80;

// Underline Location: doubleword addressing, the start address counts four bytes.
inline constexpr uint8_t kDoublewordMode = 0x40;

} // namespace pc::vga
