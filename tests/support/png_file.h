#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <png.h>
#include <string>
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

// An 8-bit PNG as stored: one byte a pixel, and its palette if it has one.
struct PngImage {
    uint32_t width = 0, height = 0;
    int colorType = -1;
    std::vector<uint8_t> pixels;
    std::vector<png_color> palette;
};

// Reads an 8-bit, one-byte-a-pixel PNG file (palette or grey); false when it
// cannot be read.
inline bool readPng(const std::string& path, PngImage& out) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_read_info(png, info);
    out.width = png_get_image_width(png, info);
    out.height = png_get_image_height(png, info);
    out.colorType = png_get_color_type(png, info);
    png_colorp palette = nullptr;
    int count = 0;
    png_get_PLTE(png, info, &palette, &count);
    out.palette.assign(palette, palette + count);
    out.pixels.resize(size_t(out.width) * out.height);
    for (uint32_t row = 0; row < out.height; ++row)
        png_read_row(png, out.pixels.data() + size_t(row) * out.width, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return true;
}

} // namespace testing_support
