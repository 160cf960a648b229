#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <png.h>
#include <vector>

namespace testing_support {

// Writes an 8-bit PNG of the given colour type: pixels are indices for a
// palette PNG (grey palette), RGB triples otherwise. Returns false when the
// file cannot be opened.
inline bool writePng(const std::filesystem::path& path, uint32_t width, uint32_t height,
                     int colourType, const std::vector<uint8_t>& pixels) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette(256);
    for (int i = 0; i < 256; ++i)
        palette[i] = {png_byte(i), png_byte(i), png_byte(i)};
    if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, palette.data(), 256);
    png_write_info(png, info);
    const uint32_t rowBytes = static_cast<uint32_t>(pixels.size()) / height;
    for (uint32_t y = 0; y < height; ++y)
        png_write_row(png, pixels.data() + size_t{y} * rowBytes);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return true;
}

} // namespace testing_support
