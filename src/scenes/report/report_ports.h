#pragma once
#include <cstdint>

namespace report {

// The ports the report scene writes: the DAC's write index and data.
inline constexpr uint16_t kDacWriteIndex = 0x3C8;
inline constexpr uint16_t kDacData = 0x3C9;

} // namespace report
