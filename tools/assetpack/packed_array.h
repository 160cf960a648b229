#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace assetpack {

// Writes outStem.h (the declaration, in namespace assets) and outStem.cpp (the
// bytes). Each file is written under a temporary name and renamed once whole,
// so a failed pack leaves the previous output as it was.
void writePackedArray(const std::string& outStem, const std::string& symbol,
                      const std::string& source, const std::vector<uint8_t>& bytes);

} // namespace assetpack
