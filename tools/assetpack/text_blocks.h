#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace assetpack {

// Turns a .txt of text blocks (markup in assets/README.md) into the bytes the
// show prints: lines ended by 0x00, 0xFE between lines of one font, the blocks
// back to back and the closing byte after the last. Throws an AssetError
// naming the line and column of the first fault.
std::vector<uint8_t> packTextBlocks(const std::string& text, const std::string& path);

} // namespace assetpack
