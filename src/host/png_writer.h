#pragma once
#include <cstdint>
#include <string>

namespace host {

// An 8-bit indexed PNG whose palette is the VGA DAC (6-bit values scaled to 8 bits).
bool writeIndexedPng(const std::string& path, const uint8_t* pixels, uint32_t width,
                     uint32_t height, const uint8_t* dac768, std::string& why);

inline uint8_t dacTo8Bit(uint8_t v) {
    return static_cast<uint8_t>((v * 255 + 31) / 63);
}

} // namespace host
