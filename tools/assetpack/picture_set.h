#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace assetpack {

// The report's nine photographs in the layout the show reads: the table of
// (width, offset) rows, the 768-byte palette records of 6-bit colours for
// indices 8..255 (the last record cut after its colours), and the pictures back
// to back, 168 rows each.
struct PictureSet {
    std::vector<uint8_t> table;
    std::vector<uint8_t> palettes;
    std::vector<uint8_t> block;
};

// Reads FOLDER/<n>-<subject>.png for n = 0..8 and checks each picture against
// the show's limits; any fault is an AssetError naming the file.
PictureSet packPictureFolder(const std::string& folder);

} // namespace assetpack
