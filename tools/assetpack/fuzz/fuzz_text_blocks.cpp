// Any bytes as text-block markup: packed or reported.
#include <cstddef>
#include <cstdint>
#include <string>

#include "asset_error.h"
#include "text_blocks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        assetpack::packTextBlocks(std::string(reinterpret_cast<const char*>(data), size),
                                  "fuzz.txt");
    } catch (const assetpack::AssetError&) {
    }
    return 0;
}
