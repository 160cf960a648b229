#pragma once
#include <cstdint>
#include <vector>

namespace host {

// An 8-bit palette PNG of width × height indices (rows top to bottom) with a
// 256-colour palette of 8-bit R, G, B. Our own encoder, so that every build
// (native or WebAssembly) writes the very same bytes for the same picture.
std::vector<uint8_t> encodeIndexedPng(const uint8_t* pixels, uint32_t width, uint32_t height,
                                      const uint8_t (&palette)[768]);

} // namespace host
