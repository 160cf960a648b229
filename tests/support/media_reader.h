#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace testing_support {

// A recorded file read back through FFmpeg's demuxers and decoders.
struct DecodedMedia {
    int width = 0;
    int height = 0;
    int pixelFormat = -1;
    AVRational frameRate{0, 1};
    int64_t videoFrames = 0;
    int64_t audioSamples = 0;
    double durationSeconds = 0; // the container's
    double audioSeconds = 0;    // the audio stream's, where the container keeps it
    // The frames asked for, in order, plane 0 packed row after row; palette
    // frames as B, G, R, 0.
    std::vector<std::vector<uint8_t>> frames;
    std::vector<double> frameSeconds; // when each of them is shown
    double videoTimeBase = 0;         // seconds a tick of the video stream's clock
    std::vector<int16_t> sound;       // interleaved, when the decoder gives 16-bit samples
};

namespace media_detail {

struct Decoder {
    AVCodecContext* context = nullptr;
    int stream = -1;
    ~Decoder() { avcodec_free_context(&context); }
    bool open(AVFormatContext* format, AVMediaType type) {
        stream = av_find_best_stream(format, type, -1, -1, nullptr, 0);
        if (stream < 0) return false;
        const AVCodecParameters* par = format->streams[stream]->codecpar;
        const AVCodec* codec = avcodec_find_decoder(par->codec_id);
        context = codec ? avcodec_alloc_context3(codec) : nullptr;
        return context && avcodec_parameters_to_context(context, par) >= 0 &&
               avcodec_open2(context, codec, nullptr) >= 0;
    }
};

inline void take(DecodedMedia& out, const AVFrame* f, bool video, const std::set<int64_t>& keep) {
    if (video) {
        if (keep.count(out.videoFrames)) {
            const bool palette = f->format == AV_PIX_FMT_PAL8;
            const int bytesPerPixel = f->format == AV_PIX_FMT_BGR0 || palette ? 4 : 1;
            const size_t rowBytes = size_t(f->width) * bytesPerPixel;
            std::vector<uint8_t> plane(rowBytes * f->height);
            for (int y = 0; y < f->height; ++y) {
                const uint8_t* line = f->data[0] + size_t(y) * f->linesize[0];
                uint8_t* to = plane.data() + rowBytes * y;
                if (!palette) {
                    std::memcpy(to, line, rowBytes);
                    continue;
                }
                // Indices through the frame's palette (0xAARRGGBB words) to B, G, R, 0.
                for (int x = 0; x < f->width; ++x) {
                    uint32_t colour;
                    std::memcpy(&colour, f->data[1] + 4 * size_t(line[x]), 4);
                    to[4 * x] = uint8_t(colour), to[4 * x + 1] = uint8_t(colour >> 8),
                           to[4 * x + 2] = uint8_t(colour >> 16), to[4 * x + 3] = 0;
                }
            }
            out.frames.push_back(std::move(plane));
            out.frameSeconds.push_back(double(f->best_effort_timestamp) * out.videoTimeBase);
        }
        ++out.videoFrames;
        return;
    }
    out.audioSamples += f->nb_samples;
    if (f->format == AV_SAMPLE_FMT_S16) {
        const int16_t* s = reinterpret_cast<const int16_t*>(f->data[0]);
        out.sound.insert(out.sound.end(), s, s + size_t(f->nb_samples) * 2);
    }
}

inline void drain(Decoder& d, AVFrame* frame, DecodedMedia& out, bool video,
                  const std::set<int64_t>& keep) {
    while (avcodec_receive_frame(d.context, frame) >= 0) {
        take(out, frame, video, keep);
        av_frame_unref(frame);
    }
}

} // namespace media_detail

// Decodes every sample of path, and every video frame when keep asks for
// some (0-based numbers); otherwise the video packets are only counted.
inline bool readMedia(const std::string& path, const std::set<int64_t>& keep, DecodedMedia& out) {
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return false;
    bool ok = avformat_find_stream_info(format, nullptr) >= 0;
    media_detail::Decoder video, audio;
    ok = ok && video.open(format, AVMEDIA_TYPE_VIDEO) && audio.open(format, AVMEDIA_TYPE_AUDIO);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    if (ok) {
        out.width = video.context->width;
        out.height = video.context->height;
        out.pixelFormat = video.context->pix_fmt;
        out.frameRate = format->streams[video.stream]->r_frame_rate;
        out.videoTimeBase = av_q2d(format->streams[video.stream]->time_base);
        out.durationSeconds = double(format->duration) / AV_TIME_BASE;
        const AVStream* sound = format->streams[audio.stream];
        if (sound->duration > 0)
            out.audioSeconds = double(sound->duration) * av_q2d(sound->time_base);
        while (av_read_frame(format, packet) >= 0) {
            media_detail::Decoder& d = packet->stream_index == video.stream ? video : audio;
            if (packet->stream_index == video.stream && keep.empty()) {
                ++out.videoFrames;
            } else if (packet->stream_index == video.stream ||
                       packet->stream_index == audio.stream) {
                avcodec_send_packet(d.context, packet);
                media_detail::drain(d, frame, out, &d == &video, keep);
            }
            av_packet_unref(packet);
        }
        for (media_detail::Decoder* d : {&video, &audio}) {
            if (d == &video && keep.empty()) continue;
            avcodec_send_packet(d->context, nullptr);
            media_detail::drain(*d, frame, out, d == &video, keep);
        }
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avformat_close_input(&format);
    return ok;
}

// A cue of a recording's subtitle stream, in milliseconds, its lines joined by
// '\n'; ahead is how far the pictures before it in the file had got past its
// start (a player reading straight on has shown them when it finds the cue).
struct SubtitleCue {
    int64_t start = 0;
    int64_t end = 0;
    std::string text;
    int64_t ahead = 0;
};

// The cues of path's subtitle stream through FFmpeg's demuxer and decoder;
// false when it cannot be read, true with none when there is no such stream.
inline bool readSubtitles(const std::string& path, std::vector<SubtitleCue>& cues) {
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return false;
    bool ok = avformat_find_stream_info(format, nullptr) >= 0;
    media_detail::Decoder text;
    const int video = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const bool any =
        ok && av_find_best_stream(format, AVMEDIA_TYPE_SUBTITLE, -1, -1, nullptr, 0) >= 0;
    ok = ok && (!any || text.open(format, AVMEDIA_TYPE_SUBTITLE));
    AVPacket* packet = av_packet_alloc();
    const AVRational ms{1, 1000};
    int64_t shown = 0; // the end of the last picture read, in milliseconds
    while (ok && any && av_read_frame(format, packet) >= 0) {
        const AVStream* st = format->streams[packet->stream_index];
        if (packet->stream_index == video) {
            shown =
                std::max(shown, av_rescale_q(packet->pts + packet->duration, st->time_base, ms));
        } else if (packet->stream_index == text.stream) {
            AVSubtitle sub{};
            int got = 0;
            // An MP4 fills the gaps between cues with empty samples: no rects.
            if (avcodec_decode_subtitle2(text.context, &sub, &got, packet) < 0) {
                ok = false;
            } else if (got && sub.num_rects > 0 && sub.rects[0]->ass) {
                // An ASS event: eight fields, then the text with \N between lines.
                std::string line = sub.rects[0]->ass;
                for (int field = 0; field < 8; ++field)
                    line.erase(0, line.find(',') + 1);
                for (size_t at = line.find("\\N"); at != std::string::npos;
                     at = line.find("\\N", at))
                    line.replace(at, 2, "\n");
                const int64_t start = av_rescale_q(packet->pts, st->time_base, ms);
                cues.push_back({start, start + av_rescale_q(packet->duration, st->time_base, ms),
                                line, shown - start});
            }
            avsubtitle_free(&sub);
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&format);
    return ok;
}

} // namespace testing_support
