#pragma once
#include <cstdint>
#include <vector>

namespace host {

// The window's icon: a square from the title art (the planet and the S), in
// the opening's colours, as 0xAARRGGBB pixels row by row.
inline constexpr uint32_t kIconSize = 64;
std::vector<uint32_t> titleIcon();

} // namespace host
