// Any bytes as the report's markup: packed or reported.
#include <cstddef>
#include <cstdint>
#include <string>

#include "asset_error.h"
#include "report_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        assetpack::packReportText(std::string(reinterpret_cast<const char*>(data), size),
                                  "fuzz.txt");
    } catch (const assetpack::AssetError&) {
    }
    return 0;
}
