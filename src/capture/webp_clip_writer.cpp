/*
 * Records every show frame as a looping lossless animated WebP. The base ClipWriter calls encode()
 * with each frame's index and end() with the frame count. The first encode() sizes the encoder
 * from width_ and height_ times scale_. Each frame is upscaled into one ARGB picture that persists
 * between frames, then added with its start time in milliseconds. end() assembles the whole
 * animation in memory and writes it to file_ in one write.
 */
#include "capture/webp_clip_writer.h"

#include <algorithm>
#include <string>
#include <webp/mux.h>

#include "runner/colour.h"

namespace host {

namespace {

// Lossless effort: measured on the opening (BENCHMARKS.md), the size target
// holds with room to spare at a fraction of the higher levels' time.
constexpr int kLosslessLevel = 1;

} // namespace

std::unique_ptr<ClipWriter> makeWebpClipWriter(uint32_t scale, std::string&) {
    return std::make_unique<WebpClipWriter>(scale);
}

WebpClipWriter::WebpClipWriter(uint32_t scale) : ClipWriter(scale) {
    WebPPictureInit(&picture_);
}

WebpClipWriter::~WebpClipWriter() {
    WebPPictureFree(&picture_);
    WebPAnimEncoderDelete(encoder_);
}

bool WebpClipWriter::start() {
    const int width = static_cast<int>(width_ * scale_);
    const int height = static_cast<int>(height_ * scale_);
    WebPAnimEncoderOptions options;
    // These initialisers check the libwebp ABI version the program was built against, so they fail
    // against a mismatched library.
    if (!WebPAnimEncoderOptionsInit(&options) || !WebPConfigInit(&config_) ||
        !WebPConfigLosslessPreset(&config_, kLosslessLevel)) {
        file_.fail("this libwebp does not match the one the program was built with");
        return false;
    }
    options.anim_params.loop_count = 0; // for ever
    encoder_ = WebPAnimEncoderNew(width, height, &options);
    picture_.use_argb = 1;
    picture_.width = width;
    picture_.height = height;
    if (!encoder_ || !WebPPictureAlloc(&picture_)) {
        file_.fail("no memory for the WebP encoder");
        return false;
    }
    // Opaque black, so parts a smaller later frame does not cover are black, never transparent.
    std::fill_n(picture_.argb, size_t(picture_.argb_stride) * height, 0xFF000000u);
    return true;
}

void WebpClipWriter::encode(const pc::FrameView& view, uint64_t index) {
    if (index == 0 && !start()) return;
    uint32_t colours[256];
    // Turns the frame's 768 DAC bytes into 256 ARGB colours for lookup by pixel value.
    runner::dacToPixels(view.dac768, colours, runner::PixelOrder::Argb);
    // A frame of another size than the first changes only what it covers.
    const uint32_t width = std::min(width_, view.width);
    const uint32_t height = std::min(height_, view.rows);
    const size_t stride = static_cast<size_t>(picture_.argb_stride);
    // With scale 2, source pixel (3, 5) fills output columns 6 and 7 of row 10. Row 10 is then
    // copied to row 11.
    for (uint32_t y = 0; y < height; ++y) {
        uint32_t* out = picture_.argb + size_t{y} * scale_ * stride;
        for (uint32_t x = 0; x < width; ++x)
            std::fill_n(out + size_t{x} * scale_, scale_,
                        colours[view.pixels[size_t{y} * view.width + x]]);
        for (uint32_t repeat = 1; repeat < scale_; ++repeat)
            std::copy_n(out, size_t{width} * scale_, out + repeat * stride);
    }
    // Each frame's timestamp is its start as startOf gives it in milliseconds. The encoder keeps
    // only what changed since the last frame.
    if (!WebPAnimEncoderAdd(encoder_, &picture_, static_cast<int>(startOf(index, 1000)), &config_))
        failWith("encoding a frame");
}

void WebpClipWriter::end(uint64_t frames) {
    WebPData data;
    WebPDataInit(&data);
    // A null picture stamped at the end time gives the last frame its length.
    if (!WebPAnimEncoderAdd(encoder_, nullptr, static_cast<int>(startOf(frames, 1000)), nullptr) ||
        !WebPAnimEncoderAssemble(encoder_, &data)) {
        failWith("completing the file");
        return;
    }
    file_.write(data.bytes, data.size);
    WebPDataClear(&data);
}

void WebpClipWriter::failWith(const char* what) {
    // The encoder's own error text is appended.
    file_.fail(std::string(what) + " failed (" + WebPAnimEncoderGetError(encoder_) + ")");
}

} // namespace host
