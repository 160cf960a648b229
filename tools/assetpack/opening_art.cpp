/*
 * Checks an indexed picture against one kind from a fixed table of opening-scene art.
 * checkOpeningArt tests the size first, then every pixel's value against the kind's allowed
 * ranges, then the kind's own rule if it has one. Errors name the first pixel at fault in
 * top-to-bottom, left-to-right order. findOpeningArtKind and openingArtKindNames read the same
 * table, so a new row is found by name and listed in the error text.
 */
#include "opening_art.h"

#include <bitset>

#include "asset_error.h"

namespace assetpack {
namespace {

// An inclusive range of stored values; first greater than last makes it empty.
struct ValueRange {
    uint8_t first;
    uint8_t last;
};

using ExtraCheck = void (*)(const IndexedImage&, const std::string& path);

std::string pixelName(uint32_t x, uint32_t y) {
    return "pixel (" + std::to_string(x) + "," + std::to_string(y) + ")";
}

constexpr uint8_t TitleLastRowColour = 184;
constexpr uint32_t GroundSurfaceRow = 23;
constexpr uint32_t StandingObjectFirstColumn = 258;
constexpr uint32_t StandingObjectLastColumn = 285;
constexpr uint8_t SeparatorValue = 15;
constexpr uint32_t SparklePitch = 14;
constexpr uint32_t ExplosionPitch = 29;
constexpr uint8_t SparkleGlintValue = 54;
constexpr int SparkleGlintCount = 2;

// The slide leaves the title's last row on the 52 lines below it.
void checkTitle(const IndexedImage& image, const std::string& path) {
    // The size check runs before any extra rule, so height is 100 here and the row exists.
    const uint32_t row = image.height - 1;
    for (uint32_t x = 0; x < image.width; ++x)
        if (image.at(x, row) != TitleLastRowColour)
            throw assetError(path, pixelName(x, row) + ": value " +
                                       std::to_string(image.at(x, row)) +
                                       "; the last row must be all 184, which the slide "
                                       "copies down the screen");
}

// Above the ground's surface only the standing object may have pixels: the
// walker and the probe restore that sky from here.
void checkGround(const IndexedImage& image, const std::string& path) {
    for (uint32_t y = 0; y < GroundSurfaceRow; ++y)
        for (uint32_t x = 0; x < image.width; ++x) {
            // The standing object's 28 columns, 258 to 285 inclusive, are skipped.
            if (x >= StandingObjectFirstColumn && x <= StandingObjectLastColumn) continue;
            if (image.at(x, y) != 0)
                throw assetError(path, pixelName(x, y) + ": value " +
                                           std::to_string(image.at(x, y)) +
                                           " above row 23; only the standing object at "
                                           "columns 258..285 rises above the ground");
        }
}

// Every column at offset, offset + pitch and so on must be all 15 from top to bottom.
void checkSeparators(const IndexedImage& image, uint32_t pitch, uint32_t offset,
                     const std::string& path) {
    for (uint32_t x = offset; x < image.width; x += pitch)
        for (uint32_t y = 0; y < image.height; ++y)
            if (image.at(x, y) != SeparatorValue)
                throw assetError(path, pixelName(x, y) + ": value " +
                                           std::to_string(image.at(x, y)) +
                                           " in separator column " + std::to_string(x) +
                                           ", which must be all 15");
}

void checkExplosions(const IndexedImage& image, const std::string& path) {
    // Width 232 gives separators at 28, 57, ..., 231: eight images of 28 columns, each followed by
    // its separator.
    checkSeparators(image, ExplosionPitch, ExplosionPitch - 1, path);
}

// The last image of the sparkle's animation carries two pixels of value 54,
// drawn as a colour of the gunner's range; no other image may.
void checkSparkles(const IndexedImage& image, const std::string& path) {
    // Width 112 gives separators at 0, 14, ..., 98: eight images of 13 columns, each after its
    // separator.
    checkSeparators(image, SparklePitch, 0, path);
    // 112 - 14 = 98, the last image's separator; a glint at a lower column lies in an earlier
    // image, and x / 14 names that image.
    const uint32_t lastImage = image.width - SparklePitch;
    int glints = 0;
    for (uint32_t y = 0; y < image.height; ++y)
        for (uint32_t x = 0; x < image.width; ++x) {
            if (image.at(x, y) != SparkleGlintValue) continue;
            if (x < lastImage)
                throw assetError(path, pixelName(x, y) + ": value 54 in image " +
                                           std::to_string(x / SparklePitch) +
                                           "; only the last image holds it");
            ++glints;
        }
    // Exactly two, no more and no fewer; a sheet with no 54 at all fails here.
    if (glints != SparkleGlintCount)
        throw assetError(path, "the last image holds " + std::to_string(glints) + " pixel" +
                                   (glints == 1 ? "" : "s") + " of value 54; it holds exactly 2");
}

} // namespace

// Defined outside the unnamed namespace because the header declares it in assetpack.
struct OpeningArtKind {
    const char* name;
    const char* what;
    uint32_t width;
    uint32_t height;
    // Up to three ranges, joined into one set of allowed values.
    ValueRange values[3]; // unused entries are {1, 0}, an empty range
    ExtraCheck extra;
};

namespace {

// Both ground kinds share size, values and rule; they differ only in how the command packs them.
const OpeningArtKind Kinds[] = {
    {"title", "title picture", 320, 100, {{0, 0}, {184, 247}, {1, 0}}, checkTitle},
    {"ground", "ground strip", 320, 40, {{0, 15}, {1, 0}, {1, 0}}, checkGround},
    {"ground-backdrop", "ground strip", 320, 40, {{0, 15}, {1, 0}, {1, 0}}, checkGround},
    {"gunner", "gunner sprite", 36, 52, {{0, 127}, {1, 0}, {1, 0}}, nullptr},
    {"walker", "walker sheet", 24, 60, {{0, 15}, {1, 0}, {1, 0}}, nullptr},
    {"flyer", "flyer sprite", 24, 15, {{0, 0}, {8, 15}, {1, 0}}, nullptr},
    {"shots", "shot sheet", 12, 15, {{0, 0}, {12, 15}, {1, 0}}, nullptr},
    {"explosions", "explosion sheet", 232, 27, {{0, 0}, {2, 2}, {12, 15}}, checkExplosions},
    {"sparkles", "sparkle sheet", 112, 13, {{0, 15}, {54, 54}, {1, 0}}, checkSparkles},
};

// Lists the non-empty ranges, a single value plainly: explosions give "0, 2, 12..15".
std::string valuesText(const OpeningArtKind& kind) {
    std::string text;
    for (const ValueRange& range : kind.values) {
        if (range.first > range.last) continue;
        if (!text.empty()) text += ", ";
        text += std::to_string(range.first);
        if (range.last != range.first) text += ".." + std::to_string(range.last);
    }
    return text;
}

} // namespace

const OpeningArtKind* findOpeningArtKind(const std::string& name) {
    for (const OpeningArtKind& kind : Kinds)
        if (name == kind.name) return &kind;
    return nullptr;
}

std::string openingArtKindNames() {
    std::string names;
    for (const OpeningArtKind& kind : Kinds)
        names += std::string(names.empty() ? "" : "|") + kind.name;
    return names;
}

void checkOpeningArt(const IndexedImage& image, const OpeningArtKind& kind,
                     const std::string& path) {
    if (image.width != kind.width || image.height != kind.height)
        throw assetError(path, "picture is " + std::to_string(image.width) + " x " +
                                   std::to_string(image.height) + " pixels; the " + kind.what +
                                   " is " + std::to_string(kind.width) + " x " +
                                   std::to_string(kind.height));
    // v is unsigned, so a range ending at 255 still ends; an empty {1, 0} range sets nothing.
    std::bitset<256> allowed;
    for (const ValueRange& range : kind.values)
        for (unsigned v = range.first; v <= range.last; ++v)
            allowed.set(v);
    for (uint32_t y = 0; y < image.height; ++y)
        for (uint32_t x = 0; x < image.width; ++x)
            if (!allowed.test(image.at(x, y)))
                throw assetError(path, pixelName(x, y) + ": value " +
                                           std::to_string(image.at(x, y)) + " is outside " +
                                           valuesText(kind) + ", the values of the " + kind.what);
    // Runs only after the size and value checks pass, so each rule may rely on the exact
    // dimensions.
    if (kind.extra) kind.extra(image, path);
}

} // namespace assetpack
