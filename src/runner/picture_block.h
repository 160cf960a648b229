#pragma once
#include <cstdint>
#include <span>

namespace runner {

// The picture block that follows the load image in "sarvok.exe", as packed
// into this program. The one place where the packed block is handed to the
// fronts.
std::span<const uint8_t> packedPictureBlock();

} // namespace runner
