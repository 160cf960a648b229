#include "asset_error.h"
#include "commands.h"
#include "opening_art.h"
#include "packed_array.h"

namespace assetpack {

// art KIND PICTURE.png SYMBOL OUT_STEM
//
// The pixels are packed row after row as stored. "ground-backdrop" packs the
// ground strip below 40 rows of 0: the background that moving sprites restore.
void packOpeningArt(const std::vector<std::string>& arguments) {
    const OpeningArtKind* kind = findOpeningArtKind(arguments[0]);
    if (!kind)
        throw AssetError("art: the kind is one of " + openingArtKindNames() + ", not '" +
                         arguments[0] + "'");
    const std::string& source = arguments[1];
    const IndexedImage image = readIndexedPng(source);
    checkOpeningArt(image, *kind, source);
    std::vector<uint8_t> bytes;
    if (arguments[0] == "ground-backdrop") bytes.assign(image.pixels.size(), 0);
    bytes.insert(bytes.end(), image.pixels.begin(), image.pixels.end());
    writePackedArray(arguments[3], arguments[2], source, bytes);
}

} // namespace assetpack
