#pragma once
#include <stdexcept>
#include <string>

namespace assetpack {

// A source that breaks a limit. The message is the whole report: file, place
// and limit on one line.
// Control bytes (a NUL or CR from a broken source) are written \xNN so that
// the report stays one whole line.
std::string escapeControlBytes(const std::string& text);

class AssetError : public std::runtime_error {
  public:
    explicit AssetError(const std::string& message)
        : std::runtime_error(escapeControlBytes(message)) {}
};

// "assets/x.png: " + what, the form of every report.
inline AssetError assetError(const std::string& path, const std::string& what) {
    return AssetError(path + ": " + what);
}

} // namespace assetpack
