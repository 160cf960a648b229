/*
 * Reads an extended module, checks it against the player's subset, then packs its bytes unchanged
 * into OUT_STEM.h and OUT_STEM.cpp as SYMBOL.
 */
#include "asset_error.h"
#include "commands.h"
#include "module_subset.h"
#include "packed_array.h"
#include "source_file.h"

namespace assetpack {

// module TUNE.xm SYMBOL OUT_STEM
void packModule(const std::vector<std::string>& arguments) {
    const std::string& source = arguments[0];
    const std::vector<uint8_t> bytes = readSource(source);
    checkModuleSubset(bytes, source);
    writePackedArray(arguments[2], arguments[1], source, bytes);
}

} // namespace assetpack
