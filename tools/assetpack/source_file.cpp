/*
 * Reads a source file whole into memory. It first uses stat to require that the path exists and is
 * not a directory. Every failure throws an assetError that names the path and carries strerror's
 * text.
 */
#include "source_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "asset_error.h"

namespace assetpack {

// Uses stat before opening so that a directory gets its own message, rather than whatever opening
// or reading it would report.
void checkSourceFile(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        throw assetError(path, std::string("cannot be opened (") + std::strerror(errno) + ")");
    if (S_ISDIR(st.st_mode)) throw assetError(path, "is a directory; name the source file in it");
}

std::vector<uint8_t> readSource(const std::string& path) {
    checkSourceFile(path);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        throw assetError(path, std::string("cannot be opened (") + std::strerror(errno) + ")");
    std::vector<uint8_t> bytes;
    uint8_t block[65536];
    size_t n;
    // Reads in 64 KiB chunks until fread returns 0, at end of file or on error.
    while ((n = std::fread(block, 1, sizeof block, file)) > 0)
        bytes.insert(bytes.end(), block, block + n);
    const bool failed = std::ferror(file) != 0;
    // errno is copied before fclose, which may change it.
    const int error = errno;
    std::fclose(file);
    if (failed)
        throw assetError(path, std::string("cannot be read (") + std::strerror(error) + ")");
    return bytes;
}

std::string readSourceText(const std::string& path) {
    const std::vector<uint8_t> bytes = readSource(path);
    return std::string(bytes.begin(), bytes.end());
}

} // namespace assetpack
