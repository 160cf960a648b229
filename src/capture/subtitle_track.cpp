/*
 * Turns the show's caption cues into a subtitle stream of a recording that libavformat muxes. add
 * picks the encoder from the container, opens it with an ASS header and adds a stream timed in
 * milliseconds, all before the file's header is written. write joins a cue's lines and, in
 * Matroska, encodes them at once, while in an MP4 it only keeps the cue until finish cuts the kept
 * cues into spans that do not overlap. writeText is the one path to the muxer: it keeps start
 * times rising, encodes one ASS event into buffer_ and hands the packet to
 * av_interleaved_write_frame.
 */
#include "capture/subtitle_track.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

namespace host {

namespace {

// Every time in this class is in these units: the encoder's and stream's time base, the cue bounds
// and the kept spans.
constexpr AVRational kMilliseconds{1, 1000};

// Longer than any cue waits for its end, so that the Matroska muxer never
// lets the pictures run ahead of a cue that has yet to come.
constexpr int64_t kHoldMicroseconds = 60 * 1000000LL;

// FFmpeg's subtitle encoders take their text as ASS events under this header.
constexpr char kAssHeader[] =
    "[Script Info]\r\nScriptType: v4.00+\r\nPlayResX: 384\r\nPlayResY: 288\r\n\r\n"
    "[V4+ Styles]\r\nFormat: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, "
    "OutlineColour, BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, "
    "Angle, BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, MarginV, Encoding\r\n"
    "Style: Default,Arial,16,&Hffffff,&Hffffff,&H0,&H0,0,0,0,0,100,100,0,0,1,1,0,2,10,10,10,0"
    "\r\n\r\n[Events]\r\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, "
    "Effect, Text\r\n";

} // namespace

// On each failure the partly built track is destroyed as the function returns null, and its
// destructor frees whichever of encoder_ and packet_ were allocated; a stream already added
// belongs to format.
std::unique_ptr<SubtitleTrack> SubtitleTrack::add(AVFormatContext* format, std::string& why) {
    // Only the MP4 muxer gets mov_text; any other container, Matroska among them, gets subrip.
    const bool mp4 = std::strcmp(format->oformat->name, "mp4") == 0;
    const char* name = mp4 ? "mov_text" : "subrip";
    std::unique_ptr<SubtitleTrack> track(new SubtitleTrack());
    const AVCodec* codec = avcodec_find_encoder_by_name(name);
    track->encoder_ = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!track->encoder_) {
        why = std::string("this FFmpeg has no ") + name + " encoder for the captions";
        return nullptr;
    }
    AVCodecContext* e = track->encoder_;
    e->time_base = kMilliseconds;
    // Copied with av_memdup because avcodec_free_context frees subtitle_header; the size leaves
    // out the terminating NUL that sizeof counts.
    e->subtitle_header = static_cast<uint8_t*>(av_memdup(kAssHeader, sizeof kAssHeader));
    e->subtitle_header_size = static_cast<int>(sizeof kAssHeader - 1);
    // Must be set before avcodec_open2, which is where the encoder decides whether its headers go
    // out of band.
    if (format->oformat->flags & AVFMT_GLOBALHEADER) e->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    track->packet_ = av_packet_alloc();
    if (!e->subtitle_header || !track->packet_ || avcodec_open2(e, codec, nullptr) < 0) {
        why = std::string("cannot start the ") + name + " encoder for the captions";
        return nullptr;
    }
    track->stream_ = avformat_new_stream(format, nullptr);
    // Copies the opened encoder's parameters, its header included, into the new stream.
    if (!track->stream_ || avcodec_parameters_from_context(track->stream_->codecpar, e) < 0) {
        why = "cannot set up the captions' stream";
        return nullptr;
    }
    track->stream_->time_base = kMilliseconds;
    // Matroska gets each cue only after it has left the screen, so the muxer may hold other
    // streams back for at least a minute; a delay already larger is kept.
    if (!mp4)
        format->max_interleave_delta = std::max(format->max_interleave_delta, kHoldMicroseconds);
    // MP4 cues go through kept_ and finish; Matroska cues go straight to writeText.
    track->spans_ = mp4;
    // One encoded event must fit in these 64 KiB; avcodec_encode_subtitle returns an error for
    // text that does not.
    track->buffer_.resize(64 * 1024);
    return track;
}

SubtitleTrack::~SubtitleTrack() {
    avcodec_free_context(&encoder_);
    av_packet_free(&packet_);
}

int SubtitleTrack::write(AVFormatContext* format, const runner::CaptionCue& cue, uint64_t begin,
                         uint64_t end) {
    std::string text;
    for (size_t i = 0; i < cue.lineCount; ++i) {
        // Lines are joined with the ASS line break: lines "A" and "B" become "A\NB".
        if (i > 0) text += "\\N";
        text += cue.lines[i];
    }
    // Nothing reaches the file here; the times are kept as signed values for the span arithmetic
    // in finish.
    if (spans_) {
        kept_.push_back({static_cast<int64_t>(begin), static_cast<int64_t>(end), std::move(text)});
        return 0;
    }
    return writeText(format, text, static_cast<int64_t>(begin), static_cast<int64_t>(end));
}

// Example: cue A from 0 to 3000 and cue B from 1000 to 2000 give the bounds 0, 1000, 2000, 3000
// and the spans 0–1000 "A", 1000–2000 "A\NB" and 2000–3000 "A". In Matroska kept_ is empty and
// nothing is written.
int SubtitleTrack::finish(AVFormatContext* format) {
    // Every cue's start and end bounds a span; a span shows the lines of the
    // cues up during it, in the order the cues began.
    std::vector<int64_t> bounds;
    for (const Kept& k : kept_) {
        bounds.push_back(k.begin);
        bounds.push_back(k.end);
    }
    std::sort(bounds.begin(), bounds.end());
    // Removing duplicate bounds leaves no span of zero length.
    bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
    for (size_t i = 0; i + 1 < bounds.size(); ++i) {
        std::string text;
        // A cue covers a span when the span's start lies in its half-open range, so a cue ending
        // exactly at a bound is not in the span that starts there; lines follow the order in which
        // write was called.
        for (const Kept& k : kept_)
            if (k.begin <= bounds[i] && bounds[i] < k.end)
                text += (text.empty() ? "" : "\\N") + k.text;
        // A gap where no cue is up gets no sample.
        if (text.empty()) continue;
        const int error = writeText(format, text, bounds[i], bounds[i + 1]);
        // The first error stops the loop and leaves kept_ as it was.
        if (error < 0) return error;
    }
    kept_.clear();
    return 0;
}

// Example: two cues both beginning at 5000 go out at 5000 and 5001; a cue whose end is not after
// its adjusted start still lasts 1 ms. lastBegin_ starts at -1, so a first cue at 0 keeps 0.
int SubtitleTrack::writeText(AVFormatContext* format, const std::string& text, int64_t begin,
                             int64_t end) {
    // A stream's times only go forward: a cue that began in the same
    // millisecond as the one before it follows it by one.
    const int64_t start = std::max(begin, lastBegin_ + 1);
    const int64_t duration = std::max<int64_t>(end - start, 1);
    lastBegin_ = start;

    // ReadOrder, Layer, Style, Name, MarginL, MarginR, MarginV, Effect, Text.
    event_ = "0,0,Default,,0,0,0,," + text;
    AVSubtitleRect rect{};
    rect.type = SUBTITLE_ASS;
    rect.ass = event_.data();
    AVSubtitleRect* rects[] = {&rect};
    AVSubtitle subtitle{};
    subtitle.num_rects = 1;
    subtitle.rects = rects;
    // end_display_time counts milliseconds from pts, while pts is in AV_TIME_BASE units: a start
    // of 1500 ms becomes 1500000.
    subtitle.end_display_time = static_cast<uint32_t>(duration);
    subtitle.pts = av_rescale_q(start, kMilliseconds, AV_TIME_BASE_Q);
    const int size = avcodec_encode_subtitle(encoder_, buffer_.data(),
                                             static_cast<int>(buffer_.size()), &subtitle);
    if (size < 0) return size;

    // packet_ is reused for every cue, so the previous reference is dropped first.
    av_packet_unref(packet_);
    int error = av_new_packet(packet_, size);
    if (error < 0) return error;
    std::memcpy(packet_->data, buffer_.data(), static_cast<size_t>(size));
    // Times are set in milliseconds and then rescaled, since avformat_write_header may have
    // replaced the stream's time base with the muxer's own.
    packet_->pts = packet_->dts = start;
    packet_->duration = duration;
    packet_->stream_index = stream_->index;
    av_packet_rescale_ts(packet_, kMilliseconds, stream_->time_base);
    return av_interleaved_write_frame(format, packet_);
}

} // namespace host
