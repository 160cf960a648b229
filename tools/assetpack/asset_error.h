#pragma once
#include <stdexcept>
#include <string>

namespace assetpack {

// A source that breaks a limit. The message is the whole report: file, place
// and limit on one line.
class AssetError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// "assets/x.png: " + what, the form of every report.
inline AssetError assetError(const std::string& path, const std::string& what) {
    return AssetError(path + ": " + what);
}

} // namespace assetpack
