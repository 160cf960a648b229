#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace assetpack {

// The report's bytes and, for each byte, the source line it came from.
struct ReportTextBytes {
    std::vector<uint8_t> bytes;
    std::vector<int> sourceLines;
};

// Turns the report's .txt (markup in assets/README.md) into the bytes the
// typewriter takes: characters 0x20..0x5A, line ends, pauses, picture
// controls and restarts. Throws an AssetError naming the line and column of
// the first fault.
ReportTextBytes packReportText(const std::string& text, const std::string& path);

} // namespace assetpack
