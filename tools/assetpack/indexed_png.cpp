/*
 * Reads 8-bit indexed PNGs through libpng, from a path on disk or from bytes in memory opened with
 * fmemopen. Both routes end in readIndexedPngFrom. There, PngReader owns the libpng structures and
 * the FILE, and libpng errors go to onError, which stores the message and longjmps back into
 * readHeader or readPixels. Those return false, and the caller turns the stored message into an
 * AssetError. The image is accepted only if it is palette type, 8 bits deep, and every pixel
 * indexes an entry of its own palette.
 */
#include <cstdio>
#include <png.h>

#include "asset_error.h"
#include "indexed_image.h"
#include "source_file.h"

namespace assetpack {
namespace {

struct PngFailure {
    // Starts empty, so failure() yields an empty string if no message was stored.
    char message[200] = "";
};

// The error pointer is the PngFailure passed at creation. The message is truncated to fit the
// buffer, and png_longjmp does not return, as libpng needs of an error handler.
void onError(png_structp png, png_const_charp message) {
    auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    std::snprintf(failure->message, sizeof failure->message, "%s", message);
    png_longjmp(png, 1);
}

// Warnings are ignored; only errors stop the read.
void onWarning(png_structp, png_const_charp) {}

struct PngHeader {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colourType = 0;
};

// libpng leaves the two functions below by longjmp on a broken file, so they
// hold nothing with a destructor. The header is read first so that the caller
// can size the pixel buffer in between.
bool readHeader(png_structp png, png_infop info, PngHeader* header) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    png_get_IHDR(png, info, &header->width, &header->height, &header->bitDepth, &header->colourType,
                 nullptr, nullptr, nullptr);
    return true;
}

bool readPixels(png_structp png, png_infop info, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    return true;
}

// Owns the read structures and the FILE, so both are released on every exit from
// readIndexedPngFrom, including a throw after a failed read.
class PngReader {
  public:
    explicit PngReader(FILE* file) : file_(file) {
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, &failure_, onError, onWarning);
        if (!png_) return;
        info_ = png_create_info_struct(png_);
        png_set_user_limits(png_, 4096, 4096); // far above any art, far below memory
    }
    ~PngReader() {
        png_destroy_read_struct(&png_, &info_, nullptr);
        std::fclose(file_);
    }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    // False if either libpng allocation failed; the constructor stops early after a failed read
    // struct, leaving info_ null.
    bool ready() const { return png_ && info_; }
    png_structp png() { return png_; }
    png_infop info() { return info_; }
    const char* failure() const { return failure_.message; }

  private:
    FILE* file_;
    PngFailure failure_;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

const char* colourTypeName(int colourType) {
    switch (colourType) {
    case PNG_COLOR_TYPE_GRAY:
        return "a greyscale";
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return "a greyscale-with-alpha";
    case PNG_COLOR_TYPE_RGB:
        return "an RGB";
    case PNG_COLOR_TYPE_RGB_ALPHA:
        return "an RGBA";
    default:
        return "an unknown-type";
    }
}

// A value past the palette has no colour: paint programs show it as black or refuse the file.
void checkPixelsInPalette(const IndexedImage& image, const std::string& path) {
    for (uint32_t y = 0; y < image.height; ++y)
        for (uint32_t x = 0; x < image.width; ++x)
            if (image.at(x, y) >= image.palette.size())
                throw assetError(path, "pixel (" + std::to_string(x) + "," + std::to_string(y) +
                                           "): value " + std::to_string(image.at(x, y)) +
                                           " is past the palette, which has " +
                                           std::to_string(image.palette.size()) + " entries");
}

// Reads from file, which it closes; path names it in reports.
IndexedImage readIndexedPngFrom(FILE* file, const std::string& path) {
    PngReader reader(file);
    if (!reader.ready()) throw assetError(path, "out of memory while reading");
    // Binds libpng to the FILE; the reader still owns it and closes it.
    png_init_io(reader.png(), file);

    PngHeader header;
    if (!readHeader(reader.png(), reader.info(), &header))
        throw assetError(path, std::string("not a readable PNG: ") + reader.failure());
    if (header.colourType != PNG_COLOR_TYPE_PALETTE)
        throw assetError(path, std::string("is ") + colourTypeName(header.colourType) +
                                   " PNG; art must be an 8-bit indexed (palette) PNG whose "
                                   "pixel values are the colours the show stores");
    if (header.bitDepth != 8)
        throw assetError(path, "is a " + std::to_string(header.bitDepth) +
                                   "-bit indexed PNG; art must be an 8-bit indexed (palette) "
                                   "PNG, one byte a pixel");

    IndexedImage image;
    image.width = header.width;
    image.height = header.height;
    // The product is taken in size_t, so it is not computed in 32 bits.
    image.pixels.resize(size_t{header.width} * header.height);
    png_colorp entries = nullptr;
    int entryCount = 0;
    // Without a PLTE chunk the palette stays empty, and checkPixelsInPalette then rejects any
    // image with at least one pixel.
    if (png_get_PLTE(reader.png(), reader.info(), &entries, &entryCount) & PNG_INFO_PLTE)
        for (int i = 0; i < entryCount; ++i)
            image.palette.push_back({entries[i].red, entries[i].green, entries[i].blue});
    // Each row pointer aims into image.pixels at width bytes per row, one byte a pixel at 8-bit
    // depth, so libpng decodes straight into the image.
    std::vector<png_bytep> rows(header.height);
    for (png_uint_32 y = 0; y < header.height; ++y)
        rows[y] = image.pixels.data() + size_t{y} * header.width;
    // Interlace handling makes png_read_image return the rows fully deinterlaced, and
    // png_read_update_info must follow it before the read.
    if (!readPixels(reader.png(), reader.info(), rows.data()))
        throw assetError(path, std::string("not a readable PNG: ") + reader.failure());
    checkPixelsInPalette(image, path);
    return image;
}

} // namespace

IndexedImage readIndexedPng(const std::string& path) {
    // The path is checked by checkSourceFile before it is opened.
    checkSourceFile(path);
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) throw assetError(path, "cannot be opened");
    return readIndexedPngFrom(file, path);
}

IndexedImage decodeIndexedPng(const std::vector<uint8_t>& bytes, const std::string& path) {
    // Gives fmemopen a valid pointer when the vector is empty, since data() may then be null; the
    // stream is opened for reading only, so the const_cast does not lead to writes.
    static const uint8_t nothing = 0;
    FILE* file =
        fmemopen(const_cast<uint8_t*>(bytes.empty() ? &nothing : bytes.data()), bytes.size(), "rb");
    if (!file) throw assetError(path, "out of memory while reading");
    return readIndexedPngFrom(file, path);
}

} // namespace assetpack
