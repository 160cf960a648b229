#include "packed_array.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "asset_error.h"

namespace assetpack {
namespace {

void writeWhole(const std::string& path, const std::string& text) {
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        if (!out) throw assetError(temporary, "cannot be written");
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) throw assetError(path, "cannot be replaced: " + error.message());
}

std::string declaration(const std::string& symbol, size_t size) {
    return "const uint8_t " + symbol + "[" + std::to_string(size) + "]";
}

std::string headerText(const std::string& symbol, const std::string& source, size_t size) {
    return "#pragma once\n// Packed by assetpack from " + source +
           "; edit that file, not this one.\n#include <cstdint>\n\nnamespace assets {\nextern " +
           declaration(symbol, size) + ";\n} // namespace assets\n";
}

std::string sourceText(const std::string& headerName, const std::string& symbol,
                       const std::string& source, const std::vector<uint8_t>& bytes) {
    std::ostringstream text;
    text << "// Packed by assetpack from " << source << "; edit that file, not this one.\n"
         << "#include \"assets/" << headerName << "\"\n\nnamespace assets {\n"
         << declaration(symbol, bytes.size()) << " = {";
    for (size_t i = 0; i < bytes.size(); ++i) {
        char byte[8];
        std::snprintf(byte, sizeof byte, "0x%02X,", bytes[i]);
        text << (i % 16 == 0 ? "\n    " : " ") << byte;
    }
    text << "\n};\n} // namespace assets\n";
    return text.str();
}

} // namespace

void writePackedArray(const std::string& outStem, const std::string& symbol,
                      const std::string& source, const std::vector<uint8_t>& bytes) {
    const std::string headerName = std::filesystem::path(outStem).filename().string() + ".h";
    writeWhole(outStem + ".h", headerText(symbol, source, bytes.size()));
    writeWhole(outStem + ".cpp", sourceText(headerName, symbol, source, bytes));
}

} // namespace assetpack
