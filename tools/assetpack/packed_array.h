#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace assetpack {

// One packed array: outStem.h declares assets::symbol, outStem.cpp holds the bytes.
struct PackedArray {
    std::string outStem;
    std::string symbol;
    const std::vector<uint8_t>& bytes;
};

// Writes the files of every array packed from source as one set: each is
// written whole under a temporary name first, and only when all of them are
// written are they renamed into place. A failed write (a full disk) removes
// the temporaries and leaves the previous set as it was.
void writePackedArrays(const std::string& source, const std::vector<PackedArray>& arrays);

// The set of one array.
void writePackedArray(const std::string& outStem, const std::string& symbol,
                      const std::string& source, const std::vector<uint8_t>& bytes);

} // namespace assetpack
