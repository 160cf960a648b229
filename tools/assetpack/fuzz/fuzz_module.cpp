// Any bytes as an extended module: the check either passes or reports.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "asset_error.h"
#include "module_subset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        assetpack::checkModuleSubset(std::vector<uint8_t>(data, data + size), "fuzz.xm");
    } catch (const assetpack::AssetError&) {
    }
    return 0;
}
