// The node build has no libwebp: it takes the same --record FILE.webp as the
// native program, and refuses it when the run is prepared.
#include "capture/clip_writer.h"

namespace host {

std::unique_ptr<ClipWriter> makeWebpClipWriter(uint32_t, std::string& why) {
    why = "this build writes no WebP; record a .gif, or the .webp with the native sarvok";
    return nullptr;
}

} // namespace host
