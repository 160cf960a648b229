/*
 * Classifies output paths by their extension, in any case: .mp4 and .mkv for recordings, .mkv
 * being the lossless one, and .webp and .gif for clips.
 */
#include "capture/video_path.h"

#include <cctype>
#include <cstring>

namespace host {

namespace {

// The name must be longer than the suffix, so ".mkv" alone is no match; only the text is lowered,
// so suffixes are given in lower case.
bool endsWith(const std::string& text, const char* suffix) {
    const size_t n = std::strlen(suffix);
    if (text.size() <= n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - n + i])) != suffix[i])
            return false;
    return true;
}

} // namespace

bool isVideoPath(const std::string& path) {
    return endsWith(path, ".mp4") || isLosslessVideoPath(path);
}

bool isLosslessVideoPath(const std::string& path) {
    return endsWith(path, ".mkv");
}

bool isClipPath(const std::string& path) {
    return endsWith(path, ".webp") || isGifPath(path);
}

bool isGifPath(const std::string& path) {
    return endsWith(path, ".gif");
}

} // namespace host
