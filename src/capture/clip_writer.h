#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "capture/frame_rate.h"
#include "capture/output_file.h"
#include "pc/frame_view.h"

namespace host {

// A silent animation of a run, to share: .webp (lossless) or .gif, chosen by
// the extension. Each pixel becomes a scale × scale block; the clip keeps the
// size of its first frame. A frame starts at its exact time from the clip's
// start rounded to the format's unit, so that the durations add up to the
// show's own length however long the clip runs. The file is an OutputFile,
// published with the run's other outputs.
class ClipWriter {
  public:
    // Null (with why) when the place cannot be written or the format is missing.
    static std::unique_ptr<ClipWriter> prepare(const std::string& path, uint32_t scale,
                                               std::string& why);
    virtual ~ClipWriter() = default;
    ClipWriter(const ClipWriter&) = delete;
    ClipWriter& operator=(const ClipWriter&) = delete;

    bool open() { return file_.open(); }
    // The clip's next frame; rate is the show's, and the first frame's holds.
    void addFrame(const pc::FrameView& view, FrameRate rate);
    // Writes what was held back and the end of the file, and closes it;
    // commit through file().
    bool finish();
    OutputFile& file() { return file_; }

  protected:
    explicit ClipWriter(uint32_t scale) : scale_(scale) {}
    // Frame index of the clip, counted from 0.
    virtual void encode(const pc::FrameView& view, uint64_t index) = 0;
    // The clip ends after frames frames.
    virtual void end(uint64_t frames) = 0;
    // When frame index starts, in units of 1 / unitsPerSecond s, rounded.
    uint64_t startOf(uint64_t index, uint64_t unitsPerSecond) const;

    OutputFile file_;
    const uint32_t scale_;
    uint32_t width_ = 0; // the first frame's, in the show's pixels
    uint32_t height_ = 0;

  private:
    FrameRate rate_{};
    uint64_t frames_ = 0;
};

// The WebP clip, where libwebp is at hand; null with why where it is not.
std::unique_ptr<ClipWriter> makeWebpClipWriter(uint32_t scale, std::string& why);

} // namespace host
