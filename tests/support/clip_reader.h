/*
 * Readers that turn an animated WebP or GIF into a canvas size and a list of frames. Each frame
 * has a start and duration in milliseconds and packed RGB pixels with alpha dropped. readClip
 * picks the GIF reader by a ".gif" suffix and sends every other path to the WebP reader. The at()
 * method maps a time to the frame on show by a linear scan over these intervals. On failure a
 * reader returns false, and out keeps whatever was set before the failure.
 */
#pragma once
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <webp/demux.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace testing_support {

// An animation as a player composes it: whole pictures with the time each is
// shown, read by libraries nobody here wrote (libwebp's WebPAnimDecoder,
// FFmpeg's GIF demuxer and decoder, which hold a delay under 2 cs for 10 as
// browsers do).
struct DecodedClip {
    // Canvas size; every frame's rgb holds width × height × 3 bytes.
    int width = 0;
    int height = 0;
    struct Frame {
        int64_t startMs;
        int64_t durationMs;
        std::vector<uint8_t> rgb; // width × height × R, G, B
    };
    std::vector<Frame> frames;

    // A last frame starting at 900 ms and lasting 100 ms gives 1000. An empty clip gives 0.
    int64_t lengthMs() const {
        return frames.empty() ? 0 : frames.back().startMs + frames.back().durationMs;
    }
    // The picture on show at time ms; null after the end.
    const Frame* at(int64_t ms) const {
        // Intervals are half-open, so at(1000) for that clip returns null, and a zero-length frame
        // is never returned.
        for (const Frame& f : frames)
            if (ms >= f.startMs && ms < f.startMs + f.durationMs) return &f;
        return nullptr;
    }
};

inline bool readWebpClip(const std::string& path, DecodedClip& out) {
    std::ifstream in(path, std::ios::binary);
    // The whole file is read into memory. A missing file gives no bytes, so creating the decoder
    // fails and the reader returns false.
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    const WebPData data{bytes.data(), bytes.size()};
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options)) return false;
    // RGBA makes every pixel four bytes, which the copy below relies on when it skips the fourth.
    options.color_mode = MODE_RGBA;
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    WebPAnimInfo info;
    if (!decoder || !WebPAnimDecoderGetInfo(decoder, &info)) {
        WebPAnimDecoderDelete(decoder);
        return false;
    }
    out.width = int(info.canvas_width);
    out.height = int(info.canvas_height);
    int64_t start = 0;
    bool ok = true;
    while (ok && WebPAnimDecoderHasMoreFrames(decoder)) {
        uint8_t* rgba = nullptr;
        // The decoder reports cumulative end times, so durations come from differences. Ends of
        // 100 and 250 give frames (0, 100) and (100, 150).
        int end = 0; // the frame's end, in ms
        ok = WebPAnimDecoderGetNext(decoder, &rgba, &end);
        if (!ok) break;
        DecodedClip::Frame f{start, end - start, {}};
        for (size_t i = 0; i < size_t(out.width) * out.height; ++i)
            f.rgb.insert(f.rgb.end(), rgba + 4 * i, rgba + 4 * i + 3);
        out.frames.push_back(std::move(f));
        start = end;
    }
    WebPAnimDecoderDelete(decoder);
    return ok;
}

inline bool readGifClip(const std::string& path, DecodedClip& out) {
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return false;
    // Exactly one stream is accepted, and it is read as stream 0 below.
    bool ok = avformat_find_stream_info(format, nullptr) >= 0 && format->nb_streams == 1;
    const AVCodecParameters* par = ok ? format->streams[0]->codecpar : nullptr;
    const AVCodec* codec = par ? avcodec_find_decoder(par->codec_id) : nullptr;
    AVCodecContext* context = codec ? avcodec_alloc_context3(codec) : nullptr;
    ok = context && avcodec_parameters_to_context(context, par) >= 0 &&
         avcodec_open2(context, codec, nullptr) >= 0;
    // The packet and frame are allocated even when opening failed, so the cleanup at the end runs
    // on every path after the input opened.
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    if (ok) {
        const AVRational base = format->streams[0]->time_base;
        out.width = par->width;
        out.height = par->height;
        while (ok && av_read_frame(format, packet) >= 0) {
            // Each packet must yield a frame at once, in native-endian 32-bit ARGB. Any other
            // outcome stops the loop with false.
            ok = avcodec_send_packet(context, packet) >= 0 &&
                 avcodec_receive_frame(context, frame) >= 0 && frame->format == AV_PIX_FMT_RGB32;
            if (ok) {
                // Times are rescaled from the stream's time base to ms. With a base of 1/100, a
                // pts of 250 becomes 2500 ms.
                DecodedClip::Frame f{av_rescale_q(packet->pts, base, {1, 1000}),
                                     av_rescale_q(packet->duration, base, {1, 1000}),
                                     {}};
                for (int y = 0; y < frame->height; ++y)
                    for (int x = 0; x < frame->width; ++x) {
                        uint32_t argb; // native order: A, R, G, B from the top
                        std::memcpy(&argb, frame->data[0] + size_t(y) * frame->linesize[0] + 4 * x,
                                    4);
                        // Shifts of 16, 8 and 0 take R, G and B out of the word, and the alpha
                        // byte is dropped.
                        f.rgb.insert(f.rgb.end(),
                                     {uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb)});
                    }
                out.frames.push_back(std::move(f));
            }
            // Both are unreferenced before the next read so the same structures can be reused.
            av_frame_unref(frame);
            av_packet_unref(packet);
        }
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
    avformat_close_input(&format);
    return ok;
}

inline bool readClip(const std::string& path, DecodedClip& out) {
    // The suffix test is case-sensitive: a path ending in ".GIF" goes to the WebP reader.
    return path.ends_with(".gif") ? readGifClip(path, out) : readWebpClip(path, out);
}

} // namespace testing_support
