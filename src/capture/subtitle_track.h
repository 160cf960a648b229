#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runner/caption_cue.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVPacket;
struct AVStream;

namespace host {

// The show's text as a recording's subtitle stream: mov_text in an MP4,
// SubRip in Matroska. A cue is known only once it has left the screen, up to
// half a minute after it began. Matroska takes cues that overlap (report
// lines stay up together) and is read straight on: each cue's packet carries
// its true time, and the muxer's interleaving holds the pictures and sound
// back long enough that it lands where a player meets it in time. An MP4's
// text samples follow each other without overlapping, and its index tells a
// player where each is: the cues are kept, and written at the end as spans
// that each show every line up during them.
class SubtitleTrack {
  public:
    // Adds the stream to format, before its header is written; null (with
    // why) when this FFmpeg lacks the container's subtitle encoder.
    static std::unique_ptr<SubtitleTrack> add(AVFormatContext* format, std::string& why);
    ~SubtitleTrack();
    SubtitleTrack(const SubtitleTrack&) = delete;
    SubtitleTrack& operator=(const SubtitleTrack&) = delete;

    // One cue, from begin to end in milliseconds of the recording; an FFmpeg
    // error code below zero when it could not be written.
    int write(AVFormatContext* format, const runner::CaptionCue& cue, uint64_t begin, uint64_t end);
    // Before the file's trailer: writes what was kept.
    int finish(AVFormatContext* format);

  private:
    struct Kept {
        int64_t begin;
        int64_t end;
        std::string text; // lines joined by \N
    };
    SubtitleTrack() = default;
    int writeText(AVFormatContext* format, const std::string& text, int64_t begin, int64_t end);

    AVCodecContext* encoder_ = nullptr;
    AVStream* stream_ = nullptr;
    AVPacket* packet_ = nullptr;
    std::vector<uint8_t> buffer_;
    std::string event_;
    int64_t lastBegin_ = -1;
    bool spans_ = false; // an MP4's
    std::vector<Kept> kept_;
};

} // namespace host
