#pragma once
#include <string>

namespace host {

// True for the file names the recorder can write: *.mp4 and *.mkv.
bool isVideoPath(const std::string& path);
// True for *.mkv, the lossless container.
bool isLosslessVideoPath(const std::string& path);
// True for the silent clips to share: *.webp and *.gif.
bool isClipPath(const std::string& path);
bool isGifPath(const std::string& path);

} // namespace host
