#pragma once
#include <cstdint>
#include <webp/encode.h>

#include "capture/clip_writer.h"

struct WebPAnimEncoder;

namespace host {

// An animated WebP that loops, every frame of the show, lossless: libwebp's
// animation encoder writes each frame as the rectangle that changed. Frame
// times are whole milliseconds, 17 or 16 a frame.
class WebpClipWriter : public ClipWriter {
  public:
    explicit WebpClipWriter(uint32_t scale);
    ~WebpClipWriter() override;

  private:
    void encode(const pc::FrameView& view, uint64_t index) override;
    void end(uint64_t frames) override;
    bool start();
    void failWith(const char* what);

    WebPAnimEncoder* encoder_ = nullptr;
    WebPConfig config_{};
    WebPPicture picture_{}; // the clip's picture, upscaled, as ARGB
};

} // namespace host
