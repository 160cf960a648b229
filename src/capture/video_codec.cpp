#include "capture/video_codec.h"

namespace host {

namespace {

// Measured on the show in BENCHMARKS.md (bench/record-codecs).
const VideoCodec kCodecs[] = {
    // The show's own indices and palette, each 16 x 16 block coded as its
    // difference from the frame before: what stays, and a palette fade, cost
    // next to nothing. A key frame every 300 frames (5 s) to seek to;
    // zlib's default level, as small as its best here and faster.
    {"zmbv", true, "zmbv", PictureFormat::Pal8, "keyint_min=300:compression_level=6"},
    // Every frame a key frame (g=1): each packet stands alone, so a frame
    // equal to the one before repeats its packet. The range coder makes the
    // file a third smaller for a fifth more time; version 3 checks each slice.
    {"ffv1", true, "ffv1", PictureFormat::Bgr0,
     "g=1:level=3:coder=1:slices=4:threads=2:thread_type=slice"},
    // Whole-pixel motion and no deblocking suit an integer upscale, and are
    // the fastest way through x264; frame threads on every core (FFmpeg's
    // libraries give it one thread unless asked).
    {"h264", false, "libx264", PictureFormat::Yuv420, "preset=ultrafast:crf=16:threads=auto"},
};

} // namespace

const VideoCodec& defaultVideoCodec(bool matroska) {
    return matroska ? kCodecs[0] : kCodecs[2];
}

const VideoCodec* findVideoCodec(const std::string& name) {
    for (const VideoCodec& codec : kCodecs)
        if (name == codec.name) return &codec;
    return nullptr;
}

std::string videoCodecNames() {
    std::string names;
    const size_t count = sizeof kCodecs / sizeof kCodecs[0];
    for (size_t i = 0; i < count; ++i)
        names += std::string(i == 0 ? "" : i + 1 == count ? " or " : ", ") + kCodecs[i].name;
    return names;
}

} // namespace host
