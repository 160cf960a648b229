#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace assetpack {

struct PaletteColour {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

// One byte per pixel, the byte being the palette index the show stores. The
// palette is the file's own, as many entries as it holds.
struct IndexedImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;
    std::vector<PaletteColour> palette;

    uint8_t at(uint32_t x, uint32_t y) const { return pixels[y * width + x]; }
};

// Reads an indexed (palette) PNG; anything else is an AssetError.
IndexedImage readIndexedPng(const std::string& path);

} // namespace assetpack
