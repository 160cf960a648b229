/*
 * Holds the steps shared by the clip formats. prepare chooses GIF or WebP by the path. addFrame
 * notes the first frame's rate and size, then passes every frame to the format's encode with its
 * index. finish lets the format end the file, then closes it.
 */
#include "capture/clip_writer.h"

#include "capture/gif_clip_writer.h"
#include "capture/video_path.h"

namespace host {

std::unique_ptr<ClipWriter> ClipWriter::prepare(const std::string& path, uint32_t scale,
                                                std::string& why) {
    std::unique_ptr<ClipWriter> clip;
    if (isGifPath(path))
        clip = std::make_unique<GifClipWriter>(scale);
    else
        clip = makeWebpClipWriter(scale, why);
    if (!clip) {
        why = path + ": " + why;
        return nullptr;
    }
    if (!clip->file_.prepare(path, 64 * 1024, why)) return nullptr;
    return clip;
}

void ClipWriter::addFrame(const pc::FrameView& view, FrameRate rate) {
    if (file_.failed()) return;
    if (frames_ == 0) {
        rate_ = rate;
        width_ = view.width;
        height_ = view.rows;
    }
    encode(view, frames_);
    ++frames_;
}

bool ClipWriter::finish() {
    // A clip with no frames is failed here, so end is never called with zero frames.
    if (frames_ == 0) file_.fail("the show ended before its first frame; nothing was recorded");
    if (!file_.failed()) end(frames_);
    return file_.close();
}

uint64_t ClipWriter::startOf(uint64_t index, uint64_t unitsPerSecond) const {
    // A frame lasts rate_.den / rate_.num s.
    const uint64_t twice = 2 * index * unitsPerSecond * rate_.den;
    // Adding num before the division by 2·num rounds to the nearest unit; for example, index 1 at
    // 125875/2108 in hundredths gives 547475 / 251750 = 2.
    return (twice + rate_.num) / (2 * uint64_t{rate_.num});
}

} // namespace host
