#pragma once
#include <cstdint>
#include <string>

#include "capture/frame_rate.h"
#include "capture/output_file.h"
#include "runner/caption_cue.h"

namespace host {

enum class CaptionFormat { None, WebVtt, SubRip };

// By the name's extension: .vtt or .srt, in any case.
CaptionFormat captionFormatOf(const std::string& path);

// The show's text as a subtitle file, WebVTT or SubRip. Cues are written as
// they come, each from the start of its first frame to the end of its last,
// to the millisecond.
class CaptionsWriter {
  public:
    bool prepare(const std::string& path, std::string& why) {
        format_ = captionFormatOf(path);
        return file_.prepare(path, 16 * 1024, why);
    }
    bool open();
    void cue(const runner::CaptionCue& cue, FrameRate rate);
    OutputFile& file() { return file_; }

  private:
    void writeTime(uint64_t milliseconds);
    void writeRaw(const char* text);
    void writeText(const char* text); // a cue's line

    OutputFile file_;
    CaptionFormat format_ = CaptionFormat::WebVtt;
    uint64_t written_ = 0;
};

} // namespace host
