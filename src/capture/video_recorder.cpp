/*
 * Records the show into an MP4 or a Matroska file through libavformat, whose AVIOContext writes
 * into an OutputFile. open checks the path and codec against the container and opens the container
 * and the sound encoder; start, once the picture's size and rate are known, opens the video
 * encoder, adds the streams, writes the header and drops sound that came early. addFrame, addAudio
 * and addCaption then feed the encoders, whose packets drain passes to write; finish pads the
 * sound, flushes each encoder, writes the trailer and commits or discards the file. The first
 * error is kept in failure_, and each later call that checks it then does nothing.
 */
#include "capture/video_recorder.h"

#include <algorithm>
#include <cstring>

#include "pc/virtual_time.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

namespace host {

namespace {

constexpr int kChannels = 2;
constexpr int kSampleRate = static_cast<int>(pc::kSampleRate);

std::string errorText(int error) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return text;
}

constexpr int kIoBufferBytes = 64 * 1024;

// Success returns the byte count; the file's own reason for a refused write is kept by file_ and
// read by fail.
int writeToFile(void* file, uint8_t* data, int size) {
    return static_cast<OutputFile*>(file)->write(data, static_cast<size_t>(size)) ? size
                                                                                  : AVERROR(EIO);
}

int64_t seekInFile(void* file, int64_t offset, int whence) {
    // AVSEEK_FORCE is a hint, so it is stripped before whence goes to the file's seek.
    if (whence & AVSEEK_SIZE) return AVERROR(ENOSYS); // the size is not needed to write
    const int64_t at = static_cast<OutputFile*>(file)->seek(offset, whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(EIO) : at;
}

} // namespace

VideoRecorder::VideoRecorder(uint32_t scale) : scale_(scale) {}

VideoRecorder::~VideoRecorder() {
    release(); // file_ removes its temporary file unless finish() published it
}

// Each freeing call nulls its pointer, so release may run twice, from finish and from the
// destructor. pb is detached before the format is freed, and the custom io_ is freed on its own
// with its current buffer, which libavformat may have replaced.
void VideoRecorder::release() {
    subtitles_.reset();
    avcodec_free_context(&video_);
    avcodec_free_context(&audio_);
    av_frame_free(&picture_);
    av_frame_free(&sound_);
    av_packet_free(&packet_);
    av_packet_free(&lastPacket_);
    av_packet_free(&heldPicture_);
    if (format_) {
        format_->pb = nullptr;
        avformat_free_context(format_);
        format_ = nullptr;
    }
    if (io_) {
        av_freep(&io_->buffer);
        avio_context_free(&io_);
    }
}

// For a pipe or device only Matroska is allowed: a path ending in .mp4, or a codec that belongs in
// an MP4, is refused; with no codec given, Matroska's default is taken.
std::unique_ptr<VideoRecorder> VideoRecorder::open(const std::string& path, uint32_t scale,
                                                   const VideoCodec* codec, std::string& why) {
    std::unique_ptr<VideoRecorder> recorder(new VideoRecorder(scale));
    if (!recorder->file_.prepare(path, 0, why)) return nullptr;
    const bool stream = recorder->file_.streamsThrough();
    // A regular file must be named .mp4 or .mkv.
    if (!stream && !isVideoPath(path)) {
        why = path + ": a recording is a .mp4 or a .mkv file";
        return nullptr;
    }
    const bool matroska = stream || isLosslessVideoPath(path);
    if (stream && !isLosslessVideoPath(path) &&
        (isVideoPath(path) || (codec && !codec->matroska))) {
        why = path + ": an MP4 cannot be written to a pipe or a device, as it is completed by "
                     "going back in the file; record a .mkv there";
        return nullptr;
    }
    if (!codec) codec = &defaultVideoCodec(matroska);
    // Example: out.mp4 with the ffv1 codec is refused, as ffv1 goes into a .mkv.
    if (codec->matroska != matroska) {
        why = path + ": the " + codec->name + " codec goes into " +
              (codec->matroska ? "a .mkv" : "an .mp4") + " file";
        return nullptr;
    }
    recorder->codec_ = *codec;
    av_log_set_level(AV_LOG_ERROR); // the encoders' own chatter stays off the terminal
    // The video encoder waits until start, when the picture's size and rate are known.
    if (!recorder->openContainer(why) || !recorder->openAudio(why)) return nullptr;
    return recorder;
}

bool VideoRecorder::openContainer(std::string& why) {
    const char* container = codec_.matroska ? "matroska" : "mp4";
    if (avformat_alloc_output_context2(&format_, nullptr, container, nullptr) < 0) {
        why = std::string("FFmpeg cannot write ") + container + " files";
        return false;
    }
    // If avio_alloc_context fails the buffer is freed just below; otherwise io_ owns it.
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferBytes));
    if (buffer)
        io_ = avio_alloc_context(buffer, kIoBufferBytes, 1, &file_, nullptr, &writeToFile,
                                 file_.streamsThrough() ? nullptr : &seekInFile);
    packet_ = av_packet_alloc();
    heldPicture_ = av_packet_alloc();
    picture_ = av_frame_alloc();
    sound_ = av_frame_alloc();
    // Whatever was allocated is freed by release when the recorder is destroyed.
    if (!io_ || !packet_ || !heldPicture_ || !picture_ || !sound_) {
        if (!io_) av_free(buffer);
        why = "no memory for a recording";
        return false;
    }
    format_->pb = io_;
    return true;
}

// On failure, why gets the file's own reason.
bool VideoRecorder::openFile(std::string& why) {
    if (file_.open()) return true;
    why = file_.failure();
    return false;
}

// Matroska gets FLAC from interleaved 16-bit samples, the same layout as pending_; MP4 gets AAC at
// 192 kbit/s from planar floats. The time base of one tick per sample makes pts a count of sample
// frames.
bool VideoRecorder::openAudio(std::string& why) {
    const char* name = codec_.matroska ? "flac" : "aac";
    const AVCodec* codec = avcodec_find_encoder_by_name(name);
    audio_ = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!audio_) {
        why = std::string("this FFmpeg has no ") + name + " encoder";
        return false;
    }
    audio_->sample_rate = kSampleRate;
    av_channel_layout_default(&audio_->ch_layout, kChannels);
    audio_->sample_fmt = codec_.matroska ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_FLTP;
    if (!codec_.matroska) audio_->bit_rate = 192000;
    audio_->time_base = {1, kSampleRate};
    if (format_->oformat->flags & AVFMT_GLOBALHEADER) audio_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const int error = avcodec_open2(audio_, codec, nullptr);
    if (error < 0) {
        why = std::string("cannot start the ") + name + " encoder (" + errorText(error) + ")";
        return false;
    }
    return true;
}

// The time base is the frame rate inverted: at 60/1 it is 1/60, so a frame's pts is its number.
bool VideoRecorder::openVideo(uint32_t width, uint32_t height, FrameRate rate, std::string& why) {
    const char* name = codec_.encoder;
    const AVCodec* codec = avcodec_find_encoder_by_name(name);
    video_ = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!video_) {
        why = std::string("this FFmpeg has no ") + name + " encoder";
        return false;
    }
    video_->width = static_cast<int>(width);
    video_->height = static_cast<int>(height);
    video_->sample_aspect_ratio = {1, 1};
    video_->time_base = {static_cast<int>(rate.den), static_cast<int>(rate.num)};
    video_->framerate = {static_cast<int>(rate.num), static_cast<int>(rate.den)};
    switch (codec_.format) {
    case PictureFormat::Yuv420:
        video_->pix_fmt = AV_PIX_FMT_YUV420P;
        // The BT.601 matrix and limited range that Upscaler's YUV table uses.
        video_->colorspace = AVCOL_SPC_SMPTE170M;
        video_->color_range = AVCOL_RANGE_MPEG;
        break;
    case PictureFormat::Bgr0:
        video_->pix_fmt = AV_PIX_FMT_BGR0;
        break;
    case PictureFormat::Pal8:
        video_->pix_fmt = AV_PIX_FMT_PAL8;
        break;
    }
    if (format_->oformat->flags & AVFMT_GLOBALHEADER) video_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    // Options such as "g=1:level=3" become a dictionary; avcodec_open2 removes each entry it used,
    // so any entry left over is an unknown option and fails the start with its name.
    int error = av_dict_parse_string(&options, codec_.options, "=", ":", 0);
    if (error >= 0) error = avcodec_open2(video_, codec, &options);
    const AVDictionaryEntry* unknown = av_dict_get(options, "", nullptr, AV_DICT_IGNORE_SUFFIX);
    const std::string unused = unknown ? unknown->key : "";
    av_dict_free(&options);
    if (error < 0 || !unused.empty()) {
        why = std::string("cannot start the ") + name + " encoder (" +
              (unused.empty() ? errorText(error) : "no option " + unused) + ")";
        return false;
    }
    // Read after opening, so "g=1" in the options makes the encoder intra-only.
    intraOnly_ = video_->gop_size == 1;
    picture_->format = video_->pix_fmt;
    picture_->width = video_->width;
    picture_->height = video_->height;
    // The picture buffer is allocated once and reused for every frame.
    error = av_frame_get_buffer(picture_, 0);
    if (error < 0) {
        why = "no memory for a video frame";
        return false;
    }
    return true;
}

bool VideoRecorder::start(uint32_t width, uint32_t rows, FrameRate rate, uint64_t firstSample,
                          std::string& why) {
    // 4:2:0 wants even sizes; a spare line or column stays black.
    const uint32_t even = codec_.format == PictureFormat::Yuv420 ? 1 : 0;
    // Example: a source 321 wide at scale 1 gives 322 for 4:2:0; 320 × 200 at scale 3 gives 960 ×
    // 600 in any format.
    const uint32_t outWidth = (width * scale_ + even) & ~even;
    const uint32_t outHeight = (rows * scale_ + even) & ~even;
    if (!openVideo(outWidth, outHeight, rate, why)) return false;
    rate_ = rate;
    upscaler_ = std::make_unique<Upscaler>(scale_, outWidth, outHeight);

    // Video is stream 0 and sound stream 1; a caption stream, when carryCaptions_ is set, follows
    // them.
    videoStream_ = avformat_new_stream(format_, nullptr);
    audioStream_ = avformat_new_stream(format_, nullptr);
    if (!videoStream_ || !audioStream_ ||
        avcodec_parameters_from_context(videoStream_->codecpar, video_) < 0 ||
        avcodec_parameters_from_context(audioStream_->codecpar, audio_) < 0) {
        why = "cannot set up the streams of " + path();
        return false;
    }
    // The muxer may change these time bases in avformat_write_header, which is why write rescales
    // each packet.
    videoStream_->time_base = video_->time_base;
    videoStream_->avg_frame_rate = video_->framerate;
    videoStream_->r_frame_rate = video_->framerate;
    audioStream_->time_base = audio_->time_base;
    if (carryCaptions_ && !(subtitles_ = SubtitleTrack::add(format_, why))) return false;
    const int error = avformat_write_header(format_, nullptr);
    if (error < 0) {
        why = path() + ": cannot write (" + errorText(error) + ")";
        return false;
    }
    started_ = true;

    // Sound that came before the first frame's start is not part of the video.
    const uint64_t received = pending_.size() / kChannels;
    const uint64_t dropNow = std::min(received, firstSample);
    pending_.erase(pending_.begin(),
                   pending_.begin() + static_cast<ptrdiff_t>(dropNow * kChannels));
    samplesToDrop_ = firstSample - dropNow;
    samplesIn_ = pending_.size() / kChannels;
    return true;
}

void VideoRecorder::addFrame(const pc::FrameView& picture) {
    if (!started_ || !failure_.empty()) return;
    // The first frame is always encoded.
    const bool still = frames_ > 0 && sameAsLast(picture);
    // In an MP4 a still frame lengthens the picture before it: x264 spends as
    // long on a picture that did not change as on one that did. A Matroska
    // file keeps a picture a frame; there a still frame is the picture
    // already made, and an intra-only encoder that holds no frame back
    // repeats its packet without encoding at all.
    if (!still) {
        encodeVideo(&picture);
        keepAsLast(picture);
    } else if (intraOnly_ && lastPacket_ && (lastPacket_->flags & AV_PKT_FLAG_KEY) &&
               framesOut_ == frames_) {
        repeatLastPacket();
    } else if (codec_.matroska) {
        encodeVideo(nullptr);
    }
    ++frames_;
}

// A frame is still when its size, its palette and its pixels all match the last one encoded.
bool VideoRecorder::sameAsLast(const pc::FrameView& p) const {
    return p.width == lastWidth_ && p.rows == lastRows_ &&
           std::memcmp(p.dac768, lastDac_, sizeof lastDac_) == 0 &&
           std::memcmp(p.pixels, lastPixels_.data(), lastPixels_.size()) == 0;
}

void VideoRecorder::keepAsLast(const pc::FrameView& p) {
    lastWidth_ = p.width;
    lastRows_ = p.rows;
    lastPixels_.assign(p.pixels, p.pixels + size_t(p.width) * p.rows);
    std::memcpy(lastDac_, p.dac768, sizeof lastDac_);
}

// packet_ shares the kept packet's data; its duration is one frame.
void VideoRecorder::repeatLastPacket() {
    if (av_packet_ref(packet_, lastPacket_) < 0) {
        fail("repeating a frame", AVERROR(ENOMEM));
        return;
    }
    packet_->pts = packet_->dts = static_cast<int64_t>(frames_);
    packet_->duration = 1;
    write(packet_, video_, videoStream_);
    ++framesOut_;
}

void VideoRecorder::encodeVideo(const pc::FrameView* picture) {
    // If the encoder still holds the buffer, this copies it, so a null picture resends the last
    // picture's contents.
    int error = av_frame_make_writable(picture_); // a copy keeps the picture, should it move
    if (error < 0) return fail("preparing a frame", error);
    if (picture) {
        switch (codec_.format) {
        case PictureFormat::Yuv420:
            upscaler_->toYuv420(*picture, picture_->data, picture_->linesize);
            break;
        case PictureFormat::Bgr0:
            upscaler_->toBgr0(*picture, picture_->data[0], picture_->linesize[0]);
            break;
        case PictureFormat::Pal8:
            upscaler_->toPal8(*picture, picture_->data[0], picture_->linesize[0],
                              reinterpret_cast<uint32_t*>(picture_->data[1]));
            break;
        }
    }
    // The pts is the frame number, in the 1/rate time base.
    picture_->pts = static_cast<int64_t>(frames_);
    error = avcodec_send_frame(video_, picture_);
    if (error < 0) return fail("encoding a frame", error);
    drain(video_, videoStream_);
}

void VideoRecorder::addCaption(const runner::CaptionCue& cue, uint64_t firstFrame) {
    // A cue that began before the recorded first frame is left out.
    if (!subtitles_ || !failure_.empty() || cue.firstFrame < firstFrame) return;
    const uint64_t begin = millisecondsAt(cue.firstFrame - firstFrame, rate_);
    // Adding 1 makes the end exclusive: a cue on frames 120 to 179 with firstFrame 60 spans frames
    // 60 to 120 of the recording.
    const uint64_t end = millisecondsAt(cue.lastFrame + 1 - firstFrame, rate_);
    const int error = subtitles_->write(format_, cue, begin, end);
    if (error < 0) fail("writing a caption", error);
}

// frames holds interleaved stereo sample frames. Before start all of it waits in pending_; after
// start, those still owed to samplesToDrop_ are skipped first.
void VideoRecorder::addAudio(const int16_t* frames, size_t frameCount) {
    if (!failure_.empty()) return;
    size_t skip = 0;
    if (started_ && samplesToDrop_ > 0) {
        skip = static_cast<size_t>(std::min<uint64_t>(samplesToDrop_, frameCount));
        samplesToDrop_ -= skip;
    }
    pending_.insert(pending_.end(), frames + skip * kChannels, frames + frameCount * kChannels);
    if (!started_) return;
    samplesIn_ += frameCount - skip;
    const size_t frameSize = static_cast<size_t>(audio_->frame_size);
    // Sound is encoded in the encoder's whole frames; a remainder waits for more or for finish.
    while (pending_.size() >= frameSize * kChannels && failure_.empty())
        encodeAudio(frameSize);
}

void VideoRecorder::encodeAudio(size_t count) {
    av_frame_unref(sound_);
    sound_->format = audio_->sample_fmt;
    sound_->sample_rate = kSampleRate;
    sound_->nb_samples = static_cast<int>(count);
    int error = av_channel_layout_copy(&sound_->ch_layout, &audio_->ch_layout);
    if (error >= 0) error = av_frame_get_buffer(sound_, 0);
    if (error < 0) return fail("preparing sound", error);
    // Matroska's interleaved 16-bit plane is a straight copy; MP4's two float planes scale each
    // sample by 1/32768, so -32768 becomes -1.0 and 16384 becomes 0.5.
    if (codec_.matroska) {
        std::memcpy(sound_->data[0], pending_.data(), count * kChannels * sizeof(int16_t));
    } else {
        float* left = reinterpret_cast<float*>(sound_->data[0]);
        float* right = reinterpret_cast<float*>(sound_->data[1]);
        for (size_t i = 0; i < count; ++i) {
            left[i] = static_cast<float>(pending_[2 * i]) / 32768.0f;
            right[i] = static_cast<float>(pending_[2 * i + 1]) / 32768.0f;
        }
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<ptrdiff_t>(count * kChannels));
    // audioPts_ counts sample frames already sent.
    sound_->pts = audioPts_;
    audioPts_ += static_cast<int64_t>(count);
    error = avcodec_send_frame(audio_, sound_);
    if (error < 0) return fail("encoding sound", error);
    drain(audio_, audioStream_);
}

void VideoRecorder::drain(AVCodecContext* codec, AVStream* stream) {
    for (;;) {
        const int error = avcodec_receive_packet(codec, packet_);
        // EAGAIN means the encoder needs more input; EOF comes after a flush.
        if (error == AVERROR(EAGAIN) || error == AVERROR_EOF) return;
        if (error < 0) return fail("encoding", error);
        if (codec == video_) {
            // framesOut_ counts video packets received, which addFrame compares with frames_.
            ++framesOut_;
            packet_->duration = 1;
            // Each MP4 packet is held until the next arrives, so its duration is the gap: a packet
            // at pts 10 followed by one at 13 lasts 3 frames. The held one is written and emptied
            // before the new one moves in.
            if (!codec_.matroska) { // it lasts until the next picture
                writeHeldPicture(packet_->pts);
                av_packet_move_ref(heldPicture_, packet_);
                if (!failure_.empty()) return;
                continue;
            }
            // Lets repeatLastPacket resend the newest packet; lastPacket_ is allocated on first
            // use.
            if (intraOnly_) {
                av_packet_unref(lastPacket_ ? lastPacket_ : (lastPacket_ = av_packet_alloc()));
                if (!lastPacket_ || av_packet_ref(lastPacket_, packet_) < 0)
                    return fail("keeping a frame", AVERROR(ENOMEM));
            }
        }
        write(packet_, codec, stream);
        if (!failure_.empty()) return;
    }
}

// Writes the picture held back, lasting until frame `until`.
void VideoRecorder::writeHeldPicture(int64_t until) {
    // An empty packet means nothing is held.
    if (heldPicture_->size == 0) return;
    heldPicture_->duration = until - heldPicture_->pts;
    write(heldPicture_, video_, videoStream_);
    av_packet_unref(heldPicture_);
}

// av_interleaved_write_frame takes the packet's reference, leaving the packet blank for reuse.
void VideoRecorder::write(AVPacket* packet, AVCodecContext* codec, AVStream* stream) {
    av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
    packet->stream_index = stream->index;
    const int error = av_interleaved_write_frame(format_, packet);
    if (error < 0) fail("writing", error);
}

// Only the first failure is kept, and the file's own reason wins over the library's.
void VideoRecorder::fail(const std::string& what, int error) {
    if (!failure_.empty()) return;
    // A write the file refused has the system's reason.
    failure_ = file_.failed() ? file_.failure()
                              : path() + ": " + what + " failed (" + errorText(error) + ")";
}

bool VideoRecorder::finish(std::string& why) {
    if (!started_ && failure_.empty())
        failure_ = path() + ": the show ended before its first frame; nothing was recorded";
    if (failure_.empty()) {
        // Sound as long as the pictures: silence after the show's last sound.
        const uint64_t due = (frames_ * pc::kSampleRate * rate_.den + rate_.num / 2) / rate_.num;
        if (samplesIn_ < due) {
            pending_.resize(pending_.size() + (due - samplesIn_) * kChannels, 0);
            samplesIn_ = due;
        }
        const size_t frameSize = static_cast<size_t>(audio_->frame_size);
        // The last frame may be shorter than frameSize.
        while (!pending_.empty() && failure_.empty())
            encodeAudio(std::min(frameSize, pending_.size() / kChannels));
        // MP4 caption spans are written here, before the encoders are flushed and the trailer
        // written.
        if (subtitles_ && failure_.empty()) {
            const int error = subtitles_->finish(format_);
            if (error < 0) fail("writing the captions", error);
        }
        // A null frame flushes each encoder, video first; the held picture then lasts until frame
        // frames_, so one at pts 590 of 600 frames lasts 10.
        for (AVCodecContext* codec : {video_, audio_}) {
            if (!failure_.empty()) break;
            const int error = avcodec_send_frame(codec, nullptr);
            if (error < 0) fail("finishing the encoding", error);
            drain(codec, codec == video_ ? videoStream_ : audioStream_);
            if (codec == video_ && failure_.empty()) writeHeldPicture(int64_t(frames_));
        }
        if (failure_.empty()) {
            // After the trailer, avio_flush pushes buffered bytes to file_, and io_->error reports
            // a write that writeToFile refused.
            int error = av_write_trailer(format_);
            if (error >= 0) {
                avio_flush(io_);
                error = io_->error;
            }
            if (error < 0) fail("completing the file", error);
        }
    }
    // Everything is freed before the file is committed, so nothing writes to it afterwards; any
    // failure discards it instead.
    release();
    if (failure_.empty() && !file_.commit()) failure_ = file_.failure();
    if (!failure_.empty()) {
        file_.discard();
        why = failure_;
        return false;
    }
    return true;
}

// The version of the libavcodec headers built against.
std::string VideoRecorder::libraryVersion() {
    return "libavcodec " + std::to_string(LIBAVCODEC_VERSION_MAJOR) + "." +
           std::to_string(LIBAVCODEC_VERSION_MINOR) + "." +
           std::to_string(LIBAVCODEC_VERSION_MICRO);
}

} // namespace host
