/*
 * Packs the nine indexed PNG pictures in one folder into three byte arrays: a table of
 * little-endian (width, offset) word pairs, palette records of 6-bit colours, and every picture's
 * pixels back to back. findPictures maps each file to its picture number by its leading digit.
 * packPictureFolder then reads the pictures in number order and checks each one's size, pixel
 * values and palette before appending to the shared PictureSet. Any fault throws an assetError
 * naming the file, so a set is returned only once all nine pictures have passed.
 */
#include "picture_set.h"

#include <algorithm>
#include <array>
#include <filesystem>

#include "asset_error.h"
#include "indexed_image.h"

namespace assetpack {
namespace {

constexpr size_t PictureCount = 9;
constexpr uint32_t PictureRows = 168;
constexpr uint32_t MaxWidth = 300; // the load buffer holds 300 x 168 bytes
constexpr std::array<uint32_t, PictureCount> Widths = {216, 220, 224, 292, 224, 220, 242, 278, 220};
// The nine widths sum to 2136; 2136 × 168 rows gives 358848 bytes.
constexpr size_t BlockSize = 358848;
constexpr unsigned FirstColour = 8; // 0..7 belong to the report text
constexpr size_t RecordSize = 768;
// (256 − 8) × 3 = 744 bytes, the colours of one picture; the record's other 24 bytes are zero
// padding.
constexpr size_t ColourBytes = (256 - FirstColour) * 3;

// The 8-bit form of a 6-bit DAC value, as screenshots and paint programs show it.
uint8_t scaledDac(unsigned v) {
    // Rounds to the nearest: 32 gives (8160 + 31) / 63 = 130, where 32 × 255 / 63 is 129.52.
    return static_cast<uint8_t>((v * 255 + 31) / 63);
}

// The rounded inverse of scaledDac: 130 gives (8190 + 127) / 255 = 32.
unsigned nearestDac(uint8_t stored) {
    return (stored * 63u + 127) / 255;
}

// Checks run in this order, so a width over 300 or an odd width gets its own message even though
// the exact-width test would reject it too.
void checkSize(const IndexedImage& picture, size_t index, const std::string& path) {
    const std::string wide = "is " + std::to_string(picture.width) + " pixels wide; ";
    if (picture.width > MaxWidth)
        throw assetError(path, wide + "the load buffer takes at most " + std::to_string(MaxWidth) +
                                   " at 168 rows");
    if (picture.width % 2 != 0)
        throw assetError(path, wide + "widths are even, the slideshow copies two pixels at once");
    if (picture.width != Widths[index])
        throw assetError(path, wide + "picture " + std::to_string(index) + " is " +
                                   std::to_string(Widths[index]) + " wide");
    if (picture.height != PictureRows)
        throw assetError(path, "is " + std::to_string(picture.height) +
                                   " rows high; every picture is 168 rows high");
}

// Scans in row-major order and reports only the first pixel below 8.
void checkPixels(const IndexedImage& picture, const std::string& path) {
    for (uint32_t y = 0; y < picture.height; ++y)
        for (uint32_t x = 0; x < picture.width; ++x)
            if (picture.at(x, y) < FirstColour)
                throw assetError(path, "pixel (" + std::to_string(x) + "," + std::to_string(y) +
                                           "): value " + std::to_string(picture.at(x, y)) +
                                           "; pictures use colours 8..255, 0..7 are the "
                                           "report text's");
}

// Appends the 6-bit form of palette entries 8..255.
void appendColours(const IndexedImage& picture, const std::string& path,
                   std::vector<uint8_t>& out) {
    // Entries 0..7 must be present but are never read.
    if (picture.palette.size() != 256)
        throw assetError(path, "palette has " + std::to_string(picture.palette.size()) +
                                   " entries; a picture carries 256, its colours at 8..255");
    static const char* const Components[] = {"red", "green", "blue"};
    for (unsigned i = FirstColour; i < 256; ++i) {
        const PaletteColour& colour = picture.palette[i];
        const uint8_t stored[] = {colour.red, colour.green, colour.blue};
        for (int c = 0; c < 3; ++c) {
            const unsigned dac = nearestDac(stored[c]);
            // A stored value passes only if it round-trips. For example, 129 maps to DAC 32, but
            // 32 scales back to 130, so 129 is rejected.
            if (scaledDac(dac) != stored[c])
                throw assetError(path, "palette entry " + std::to_string(i) + ": " + Components[c] +
                                           " " + std::to_string(stored[c]) +
                                           " is not a 6-bit DAC value v stored as v x 255 / 63 "
                                           "rounded (the nearest is " +
                                           std::to_string(scaledDac(dac)) + ")");
            // Three bytes per entry, each 0..63, which makes 744 bytes per picture.
            out.push_back(static_cast<uint8_t>(dac));
        }
    }
}

// Little-endian, low byte first: 300 becomes 2C 01 00 00.
void appendWord(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

// Picture n is the one PNG in the folder whose name starts with "n-".
std::array<std::string, PictureCount> findPictures(const std::string& folder) {
    namespace fs = std::filesystem;
    // Uses the error_code form so that an unreadable folder becomes an assetError naming it.
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error) throw assetError(folder, "cannot be read: " + error.message());
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : entries)
        if (entry.path().extension() == ".png") names.push_back(entry.path().filename().string());
    // Directory order is unspecified. Sorting makes a duplicate number always be reported on the
    // alphabetically later file, with the earlier one named.
    std::sort(names.begin(), names.end());

    std::array<std::string, PictureCount> paths;
    for (const std::string& name : names) {
        const std::string path = (fs::path(folder) / name).string();
        // Seven characters is the shortest accepted name, as in "0-x.png": a digit, a dash, one
        // subject character and ".png".
        if (name.size() < 7 || name[0] < '0' || name[0] > '8' || name[1] != '-')
            throw assetError(path, "is not named <n>-<subject>.png with a picture number n of "
                                   "0..8");
        // The check above guarantees the digit is 0..8, so the index is in range.
        std::string& slot = paths[static_cast<size_t>(name[0] - '0')];
        if (!slot.empty())
            throw assetError(path, "is a second picture " + name.substr(0, 1) + " beside " + slot);
        slot = path;
    }
    // Each of the numbers 0..8 must have a file.
    for (size_t n = 0; n < PictureCount; ++n)
        if (paths[n].empty())
            throw assetError(folder, "has no picture " + std::to_string(n) + " (a file named " +
                                         std::to_string(n) + "-<subject>.png)");
    return paths;
}

} // namespace

PictureSet packPictureFolder(const std::string& folder) {
    PictureSet set;
    const std::array<std::string, PictureCount> paths = findPictures(folder);
    for (size_t n = 0; n < PictureCount; ++n) {
        const IndexedImage picture = readIndexedPng(paths[n]);
        checkSize(picture, n, paths[n]);
        checkPixels(picture, paths[n]);
        appendColours(picture, paths[n], set.palettes);
        // Pads every record except the last to 768 bytes. After picture 0, the 744 colour bytes
        // are padded to 768, while picture 8 leaves its record at 744, for a total of 6888 bytes.
        if (n + 1 < PictureCount) set.palettes.resize((n + 1) * RecordSize);
        // Each picture starts where the one before it ends.
        appendWord(set.table, picture.width);
        // The offset is the block's length before this picture is added. Picture 1, for example,
        // starts at 216 × 168 = 36288.
        appendWord(set.table, static_cast<uint32_t>(set.block.size()));
        set.block.insert(set.block.end(), picture.pixels.begin(), picture.pixels.end());
    }
    // Catches pixel data whose total length differs from the 358848 bytes that the checked widths
    // and heights imply.
    if (set.block.size() != BlockSize || set.palettes.size() != 8 * RecordSize + ColourBytes)
        throw assetError(folder, "the pictures fill " + std::to_string(set.block.size()) +
                                     " bytes; the block is " + std::to_string(BlockSize));
    return set;
}

} // namespace assetpack
