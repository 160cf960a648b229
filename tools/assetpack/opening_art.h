#pragma once
#include <string>

#include "indexed_image.h"

namespace assetpack {

// The pictures and sprite sheets of the opening scene. Each kind has a fixed
// size and a set of stored values that its drawing offset maps into the
// scene's colour range; a few carry rules of their own (the title's last row,
// the ground's empty sky, the sheets' separator columns).
struct OpeningArtKind;

// The kind named on the command line, or nullptr.
const OpeningArtKind* findOpeningArtKind(const std::string& name);

// The names of all kinds, for the usage line: "title|ground|...".
std::string openingArtKindNames();

// Throws an AssetError naming the first size, value or rule the image breaks.
void checkOpeningArt(const IndexedImage& image, const OpeningArtKind& kind,
                     const std::string& path);

} // namespace assetpack
