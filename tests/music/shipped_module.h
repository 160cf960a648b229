/*
 * Finds the .xm module under assets/music in the source tree and reads the whole file as bytes, so
 * the music tests can check the module the build uses.
 */
#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace testing_support {

// The module the build packs: the one .xm in assets/music.
inline std::filesystem::path shippedModulePath() {
    std::filesystem::path found;
    for (const auto& entry : std::filesystem::directory_iterator(
             std::filesystem::path(SARVOK_SOURCE_DIR) / "assets" / "music"))
        if (entry.path().extension() == ".xm") found = entry.path();
    // With no .xm file the path stays empty; with several, whichever one the directory iteration
    // yields last is kept.
    return found;
}

inline std::vector<uint8_t> shippedModule() {
    std::ifstream in(shippedModulePath(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace testing_support
