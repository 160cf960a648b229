#include <fstream>
#include <iterator>

#include "asset_error.h"
#include "commands.h"
#include "module_subset.h"
#include "packed_array.h"

namespace assetpack {

// module TUNE.xm SYMBOL OUT_STEM
void packModule(const std::vector<std::string>& arguments) {
    const std::string& source = arguments[0];
    std::ifstream in(source, std::ios::binary);
    if (!in) throw assetError(source, "cannot be opened");
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>()};
    checkModuleSubset(bytes, source);
    writePackedArray(arguments[2], arguments[1], source, bytes);
}

} // namespace assetpack
