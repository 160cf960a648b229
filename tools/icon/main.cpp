// sarvok_icon: the program's icon, drawn from the title art: the planet and
// the "S" of the title, a 64 x 64 square, written as RGB PNGs at the sizes
// the desktop asks for. Larger sizes repeat pixels; smaller ones average them.
//
//     sarvok_icon TITLE.png SIZE:OUT.png...
#include <csetjmp>
#include <cstdio>
#include <iostream>
#include <png.h>
#include <string>
#include <vector>

#include "asset_error.h"
#include "indexed_image.h"

namespace {

// The square's top-left corner in the title art and its side length in pixels.
constexpr uint32_t kLeft = 7, kTop = 9, kSide = 64;

// Each output pixel averages the part of the square it covers, weighted by
// area: in units of 1 / (kSide × size) of the square's side, exactly.
std::vector<uint8_t> drawIcon(const assetpack::IndexedImage& title, uint32_t size) {
    std::vector<uint8_t> rgb(size_t(size) * size * 3);
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x) {
            uint64_t sum[3] = {}, area = 0;
            // Visits only the source pixels that overlap this output pixel. At size 48, output row
            // 1 covers source rows 1.33..2.67, so sy takes the values 1 and 2.
            for (uint32_t sy = y * kSide / size; sy * size < (y + 1) * kSide; ++sy)
                for (uint32_t sx = x * kSide / size; sx * size < (x + 1) * kSide; ++sx) {
                    // Both spans sit on a shared scale of kSide × size: source pixel s covers [s ×
                    // size, (s + 1) × size), and output pixel o covers [o × kSide, (o + 1) ×
                    // kSide). At size 48, both overlaps above come to 32.
                    const auto overlap = [&](uint32_t s, uint32_t o) {
                        const uint64_t from =
                            std::max<uint64_t>(uint64_t(s) * size, uint64_t(o) * kSide);
                        const uint64_t to =
                            std::min<uint64_t>(uint64_t(s + 1) * size, uint64_t(o + 1) * kSide);
                        return to - from;
                    };
                    // The weights along each axis sum to kSide, so area is 64 × 64 = 4096 for
                    // every output pixel. When scaling up, each output pixel takes a single source
                    // pixel.
                    const uint64_t w = overlap(sx, x) * overlap(sy, y);
                    const assetpack::PaletteColour c =
                        title.palette[title.at(kLeft + sx, kTop + sy)];
                    sum[0] += w * c.red;
                    sum[1] += w * c.green;
                    sum[2] += w * c.blue;
                    area += w;
                }
            for (int k = 0; k < 3; ++k)
                rgb[(size_t(y) * size + x) * 3 + k] =
                    static_cast<uint8_t>((sum[k] + area / 2) / area);
        }
    return rgb;
}

bool writeRgbPng(const std::string& path, const std::vector<uint8_t>& rgb, uint32_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here, where the structures are freed and the file is
    // closed.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, size, size, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (uint32_t y = 0; y < size; ++y)
        png_write_row(png, rgb.data() + size_t(y) * size * 3);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // fclose's result counts, so a failed final flush is reported as a failure to write.
    return std::fclose(file) == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: sarvok_icon TITLE.png SIZE:OUT.png...\n";
        return 2;
    }
    try {
        const assetpack::IndexedImage title = assetpack::readIndexedPng(argv[1]);
        // The title must be at least 71 × 73 pixels to contain the square.
        if (title.width < kLeft + kSide || title.height < kTop + kSide)
            throw assetpack::AssetError(std::string(argv[1]) + ": smaller than the icon's square");
        for (int i = 2; i < argc; ++i) {
            const std::string request = argv[i];
            const size_t colon = request.find(':');
            // A size that is not a number makes stoul throw, and the catch below reports it.
            const uint32_t size = static_cast<uint32_t>(std::stoul(request.substr(0, colon)));
            const std::string out = request.substr(colon + 1);
            // Stops at the first failed write, leaving earlier icons on disk.
            if (!writeRgbPng(out, drawIcon(title, size), size)) {
                std::cerr << out << ": cannot be written\n";
                return 1;
            }
        }
    } catch (const std::exception& e) {
        std::cerr << "sarvok_icon: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
