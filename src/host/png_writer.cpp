/*
 * Saves a frame as an 8-bit palette PNG. The 256 VGA DAC entries are widened to 8-bit colours,
 * libpng writes the pixels row by row into a temporary file, and the file is renamed onto its path
 * only once both libpng and fclose have succeeded.
 */
#include "host/png_writer.h"

#include <csetjmp>
#include <cstdio>
#include <png.h>

#include "host/output_file.h"
#include "runner/colour.h"

namespace host {

namespace {

// No objects with destructors in here: libpng reports errors by longjmp.
bool writePng(std::FILE* f, const uint8_t* pixels, uint32_t width, uint32_t height,
              const png_color* palette) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // setjmp returns nonzero when libpng later longjmps back on an error, landing here to free its
    // structures; info is null if its own creation failed.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette, 256);
    png_write_info(png, info);
    for (uint32_t row = 0; row < height; ++row)
        png_write_row(png, const_cast<png_bytep>(pixels + size_t(row) * width));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool writeIndexedPng(const std::string& path, const pc::FrameView& frame, std::string& why) {
    png_color palette[256];
    for (int i = 0; i < 256; ++i) {
        // dac768 holds three bytes per entry, red then green then blue.
        const uint8_t* c = frame.dac768 + 3 * i;
        palette[i] = {runner::dacTo8Bit(c[0]), runner::dacTo8Bit(c[1]), runner::dacTo8Bit(c[2])};
    }
    const std::string temporary = temporaryPathFor(path);
    std::FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) {
        why = path + ": cannot write";
        return false;
    }
    const bool ok = writePng(f, frame.pixels, frame.width, frame.rows, palette);
    // fclose is checked even when libpng succeeded, because buffered bytes reach the file only
    // then.
    if (std::fclose(f) != 0 || !ok) {
        std::remove(temporary.c_str());
        why = path + ": writing the PNG failed";
        return false;
    }
    return commitFile(temporary, path, why);
}

} // namespace host
