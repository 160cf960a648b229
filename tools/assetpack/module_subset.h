#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace assetpack {

// The part of the extended-module format that the show's player honours.
// Throws an AssetError naming the first pattern cell, instrument or header
// field that lies outside it.
void checkModuleSubset(const std::vector<uint8_t>& module, const std::string& path);

} // namespace assetpack
