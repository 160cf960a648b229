/*
 * Turns byte arrays into a header and source file each and writes them all as one set.
 * writePackedArrays builds every file's text in memory, then writeSet refuses any target that is a
 * directory, writes each file to a temporary beside it, and renames each over its target only once
 * every temporary is written. A failed write removes the temporaries made so far and no target is
 * touched.
 */
#include "packed_array.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "asset_error.h"

namespace assetpack {
namespace {

namespace fs = std::filesystem;

struct OutputFile {
    std::string path;
    std::string text;
};

// The temporary sits in the target's own directory, beside the file it replaces.
std::string temporaryName(const std::string& path) {
    return path + ".tmp";
}

// Writes text to path's temporary, returning the error that stopped it (0 when
// written whole). created tells whether the temporary is ours to remove.
int writeTemporary(const OutputFile& file, bool& created) {
    std::FILE* out = std::fopen(temporaryName(file.path).c_str(), "wb");
    // Set as soon as fopen succeeds, so a temporary left by a failed fwrite is still removed.
    created = out != nullptr;
    if (!out) return errno;
    int error = 0;
    if (std::fwrite(file.text.data(), 1, file.text.size(), out) != file.text.size() ||
        std::fflush(out) != 0)
        error = errno;
    // A close error is kept only when no earlier error was recorded.
    if (std::fclose(out) != 0 && error == 0) error = errno;
    return error;
}

// Removes the temporaries of files [first, last), all of them written by us.
void removeTemporaries(const std::vector<OutputFile>& files, size_t first, size_t last) {
    std::error_code ignored;
    for (size_t i = first; i < last; ++i)
        fs::remove(temporaryName(files[i].path), ignored);
}

void writeSet(const std::vector<OutputFile>& files) {
    for (const OutputFile& file : files) {
        std::error_code error;
        // The error_code overload makes a missing path report false instead of throwing.
        if (fs::is_directory(file.path, error))
            throw assetError(file.path, "is a directory; it cannot be replaced by the packed file");
    }
    for (size_t i = 0; i < files.size(); ++i) {
        bool created = false;
        const int error = writeTemporary(files[i], created);
        if (error != 0) {
            // The current file's temporary is removed only if fopen created it.
            removeTemporaries(files, 0, created ? i + 1 : i);
            throw assetError(files[i].path,
                             std::string("cannot be written: ") + std::strerror(error));
        }
    }
    for (size_t i = 0; i < files.size(); ++i) {
        std::error_code error;
        // If a rename fails, the temporaries from this file on are removed; files already renamed
        // stay replaced.
        fs::rename(temporaryName(files[i].path), files[i].path, error);
        if (error) {
            removeTemporaries(files, i, files.size());
            throw assetError(files[i].path, "cannot be replaced: " + error.message());
        }
    }
}

// Shared by header and source so the declared size always matches the definition.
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
        // A new line every 16 bytes; every byte, the last one too, ends in a comma, which a C++
        // initializer accepts.
        text << (i % 16 == 0 ? "\n    " : " ") << byte;
    }
    text << "\n};\n} // namespace assets\n";
    return text.str();
}

} // namespace

void writePackedArrays(const std::string& source, const std::vector<PackedArray>& arrays) {
    std::vector<OutputFile> files;
    for (const PackedArray& array : arrays) {
        // The source includes its header by the stem's bare file name under "assets/".
        const std::string headerName = fs::path(array.outStem).filename().string() + ".h";
        files.push_back(
            {array.outStem + ".h", headerText(array.symbol, source, array.bytes.size())});
        files.push_back(
            {array.outStem + ".cpp", sourceText(headerName, array.symbol, source, array.bytes)});
    }
    writeSet(files);
}

void writePackedArray(const std::string& outStem, const std::string& symbol,
                      const std::string& source, const std::vector<uint8_t>& bytes) {
    // PackedArray holds bytes by reference, which stays valid for the whole call.
    writePackedArrays(source, {{outStem, symbol, bytes}});
}

} // namespace assetpack
