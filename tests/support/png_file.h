#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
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

// An 8-bit PNG as stored: its rows of bytes (one a pixel for palette and grey,
// three for RGB), and its palette if it has one.
struct PngImage {
    uint32_t width = 0, height = 0;
    int colorType = -1, bitDepth = 0;
    std::vector<uint8_t> pixels;
    std::vector<png_color> palette;
};

// Decodes an 8-bit PNG with libpng, to its end and its checksums; false when
// libpng refuses it.
inline bool decodePng(const std::vector<uint8_t>& file, PngImage& out) {
    struct Reader {
        const std::vector<uint8_t>& data;
        size_t at = 0;
    } reader{file};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &reader, [](png_structp p, png_bytep to, png_size_t n) {
        auto* r = static_cast<Reader*>(png_get_io_ptr(p));
        if (n > r->data.size() - r->at) png_error(p, "past the end");
        std::memcpy(to, r->data.data() + r->at, n);
        r->at += n;
    });
    png_read_info(png, info);
    out.width = png_get_image_width(png, info);
    out.height = png_get_image_height(png, info);
    out.colorType = png_get_color_type(png, info);
    out.bitDepth = png_get_bit_depth(png, info);
    png_colorp palette = nullptr;
    int count = 0;
    png_get_PLTE(png, info, &palette, &count);
    out.palette.assign(palette, palette + count);
    const size_t rowBytes = png_get_rowbytes(png, info);
    out.pixels.resize(rowBytes * out.height);
    for (uint32_t row = 0; row < out.height; ++row)
        png_read_row(png, out.pixels.data() + row * rowBytes, nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// The same from a file; false when it cannot be read or decoded.
inline bool readPng(const std::string& path, PngImage& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    return decodePng(file, out);
}

} // namespace testing_support
