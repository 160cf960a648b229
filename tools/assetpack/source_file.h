#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace assetpack {

// A source's bytes; a missing file, a directory or a read error stops the run
// with the system's reason.
std::vector<uint8_t> readSource(const std::string& path);
std::string readSourceText(const std::string& path);
// The same checks for a reader that opens the file itself.
void checkSourceFile(const std::string& path);

} // namespace assetpack
