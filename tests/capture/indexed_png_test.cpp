/*
 * Checks the indexed PNG encoder by decoding its output with libpng. Each picture must come back
 * with its size, palette colour type, 8-bit depth, every pixel index and all 768 palette bytes. A
 * second check bounds the file size of highly repetitive screens.
 */
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "capture/indexed_png.h"
#include "support/png_file.h"

namespace {

struct Picture {
    const char* name;
    uint32_t width, height;
    std::function<uint8_t(uint32_t x, uint32_t y)> pixel;
};

// A cheap integer hash of a position, used to make pixel values with no runs or repeats for the
// encoder to find.
uint32_t noise(uint32_t x, uint32_t y) {
    uint32_t h = x * 0x9E3779B1u ^ y * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    return h ^ (h >> 13);
}

TEST(IndexedPng, LibpngReadsBackEveryPixelAndTheWholePalette) {
    const Picture pictures[] = {
        {"flat screen: runs longer than a match", 320, 204, [](uint32_t, uint32_t) { return 7; }},
        {"noise: literals only", 320, 204,
         [](uint32_t x, uint32_t y) { return uint8_t(noise(x, y)); }},
        {"rows alike: matches with the row above", 320, 204,
         [](uint32_t x, uint32_t) { return uint8_t(noise(x, 0)); }},
        {"patches of runs, rows and noise", 320, 204,
         [](uint32_t x, uint32_t y) {
             // Bands of noise every 50 rows, a left strip where each row is flat and the value
             // changes every third row, and the rest in 7 × 40 blocks of four values.
             if (y % 50 < 10) return uint8_t(noise(x, y));
             if (x < 100) return uint8_t(y / 3);
             return uint8_t(noise(x / 7, y / 40) & 3);
         }},
        {"one pixel", 1, 1, [](uint32_t, uint32_t) { return 255; }},
        {"one column", 1, 300, [](uint32_t, uint32_t y) { return uint8_t(y / 100); }},
        {"wide row", 2000, 2, [](uint32_t x, uint32_t) { return uint8_t(x % 5 == 0); }},
    };
    uint8_t palette[768];
    // Fills all 768 bytes from a formula that wraps as uint8_t, so a byte swapped or lost between
    // entries changes the comparison.
    for (int i = 0; i < 768; ++i)
        palette[i] = uint8_t(i * 7 + i / 3);
    for (const Picture& p : pictures) {
        SCOPED_TRACE(p.name);
        std::vector<uint8_t> pixels;
        for (uint32_t y = 0; y < p.height; ++y)
            for (uint32_t x = 0; x < p.width; ++x)
                pixels.push_back(p.pixel(x, y));
        // libpng decodes what our encoder wrote: the judge of a valid file.
        testing_support::PngImage d;
        ASSERT_TRUE(testing_support::decodePng(
            host::encodeIndexedPng(pixels.data(), p.width, p.height, palette), d));
        EXPECT_EQ(d.width, p.width);
        EXPECT_EQ(d.height, p.height);
        EXPECT_EQ(d.colorType, PNG_COLOR_TYPE_PALETTE);
        EXPECT_EQ(d.bitDepth, 8);
        EXPECT_EQ(d.pixels, pixels);
        std::vector<uint8_t> rgb;
        for (const png_color& c : d.palette)
            rgb.insert(rgb.end(), {c.red, c.green, c.blue});
        EXPECT_EQ(rgb, std::vector<uint8_t>(palette, palette + 768));
    }
}

TEST(IndexedPng, ScreensOfRunsAndRepeatedRowsComeOutSmall) {
    std::vector<uint8_t> stripes(320 * 204);
    for (size_t i = 0; i < stripes.size(); ++i)
        stripes[i] = uint8_t(noise(uint32_t(i % 320), 0));
    const uint8_t palette[768] = {};
    const size_t flat =
        host::encodeIndexedPng(std::vector<uint8_t>(320 * 204).data(), 320, 204, palette).size();
    const size_t rows = host::encodeIndexedPng(stripes.data(), 320, 204, palette).size();
    // Both screens are 65,280 pixels, one flat and one whose rows all repeat the first. Each must
    // compress to a small fraction of that many bytes.
    EXPECT_LT(flat, 1500u);
    EXPECT_LT(rows, 2500u);
}

} // namespace
