#pragma once
#include <cstdint>

namespace pc {

// Constant-power pan in Q15: left = sqrt((15 - p) / 15), right = sqrt(p / 15),
// stored as data so every platform mixes the same samples.
inline constexpr int32_t Gf1PanRight[16] = {0,     8461,  11965, 14654, 16921, 18919, 20724, 22385,
                                            23930, 25382, 26755, 28061, 29309, 30505, 31657, 32768};

inline int32_t gf1PanLeft(uint8_t pan) {
    return Gf1PanRight[15 - pan];
}
inline int32_t gf1PanRight(uint8_t pan) {
    return Gf1PanRight[pan];
}

} // namespace pc
