#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "capture/frame_rate.h"
#include "capture/output_file.h"
#include "capture/subtitle_track.h"
#include "capture/upscaler.h"
#include "capture/video_codec.h"
#include "capture/video_path.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVIOContext;
struct AVFrame;
struct AVPacket;
struct AVStream;

namespace host {

// Picture and sound of a run in one file. The extension chooses the container
// and its default codec (video_codec.h): .mp4 holds H.264 (yuv420p) and AAC,
// for sharing; .mkv holds lossless pictures and FLAC. Pictures are upscaled by a whole factor, at
// the VGA's own rate: in a .mkv a video frame per show frame; in a .mp4 a picture lasts until the
// show's picture changes. The file is an OutputFile like every other output: a temporary file that
// gets its name only when finish() succeeds, or a device, a pipe or standard output written
// straight through. A stream cannot be gone back in, so it takes Matroska, which FFmpeg writes
// straight on; an MP4 is completed by going back to its start, and is refused there. FFmpeg sees
// the open file, never a name: every name is a local file.
class VideoRecorder {
  public:
    // The encoder library as the program was built with it: "libavcodec 59.37.100".
    static std::string libraryVersion();

    // Null (with why) when the place cannot be written, the container cannot
    // go there, the codec does not fit it or an encoder is missing. A null
    // codec is the container's default. Opens nothing.
    static std::unique_ptr<VideoRecorder> open(const std::string& path, uint32_t scale,
                                               const VideoCodec* codec, std::string& why);
    ~VideoRecorder();
    VideoRecorder(const VideoRecorder&) = delete;
    VideoRecorder& operator=(const VideoRecorder&) = delete;

    // Creates the temporary file, or opens the device or pipe (which waits
    // for its reader); false (with why) when that failed or was interrupted.
    bool openFile(std::string& why);
    // A stop signal ended openFile's wait for a pipe's reader: not a failure.
    bool interrupted() const { return file_.interrupted(); }
    // A pipe, a device or standard output, written straight through.
    bool streamsThrough() const { return file_.streamsThrough(); }

    // Fixes the picture size and the frame rate before the first frame. Sound
    // starts at firstSample of the audio stream, the first frame's start.
    bool start(uint32_t width, uint32_t rows, FrameRate rate, uint64_t firstSample,
               std::string& why);
    bool started() const { return started_; }
    // Before start(): the recording gets a subtitle stream for addCaption.
    void carryCaptions() { carryCaptions_ = true; }
    // A cue of the show's text; firstFrame is the show's frame that is the
    // recording's first, as cues count the show's frames.
    void addCaption(const runner::CaptionCue& cue, uint64_t firstFrame);
    void addFrame(const pc::FrameView& picture);
    // 44,100 Hz interleaved stereo, continuing from sample 0 of the run.
    void addAudio(const int16_t* frames, size_t frameCount);
    // Completes the sound to the pictures' length, closes the file and gives
    // it its name; false (with why) if anything went wrong on the way, and the
    // file named stays as it was. Sound is never cut, only completed with
    // silence.
    bool finish(std::string& why);

    // Something went wrong; finish() tells what.
    bool failed() const { return !failure_.empty(); }
    uint64_t frames() const { return frames_; }
    const std::string& path() const { return file_.path(); }

  private:
    explicit VideoRecorder(uint32_t scale);
    bool openContainer(std::string& why);
    bool openAudio(std::string& why);
    bool openVideo(uint32_t width, uint32_t height, FrameRate rate, std::string& why);
    bool sameAsLast(const pc::FrameView& picture) const;
    void keepAsLast(const pc::FrameView& picture);
    void repeatLastPacket();
    void writeHeldPicture(int64_t until);
    void encodeVideo(const pc::FrameView* picture);
    void encodeAudio(size_t count);
    void drain(AVCodecContext* codec, AVStream* stream);
    void write(AVPacket* packet, AVCodecContext* codec, AVStream* stream);
    void fail(const std::string& what, int error);
    void release();

    OutputFile file_;
    uint32_t scale_;
    VideoCodec codec_{};
    bool intraOnly_ = false;    // asked for key frames only (g=1)
    AVIOContext* io_ = nullptr; // FFmpeg's writes, into file_
    AVFormatContext* format_ = nullptr;
    AVCodecContext* video_ = nullptr;
    AVCodecContext* audio_ = nullptr;
    AVStream* videoStream_ = nullptr;
    AVStream* audioStream_ = nullptr;
    AVFrame* picture_ = nullptr;
    AVFrame* sound_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVPacket* lastPacket_ = nullptr;
    AVPacket* heldPicture_ = nullptr; // an MP4's last picture, until its length is known
    std::unique_ptr<Upscaler> upscaler_;
    bool carryCaptions_ = false;
    std::unique_ptr<SubtitleTrack> subtitles_;
    FrameRate rate_{};
    bool started_ = false;
    uint64_t frames_ = 0;
    uint64_t framesOut_ = 0;       // video packets the encoder has handed back
    std::vector<int16_t> pending_; // interleaved samples not yet encoded
    uint64_t samplesToDrop_ = 0;
    uint64_t samplesIn_ = 0; // samples taken into the stream
    int64_t audioPts_ = 0;
    std::vector<uint8_t> lastPixels_;
    uint8_t lastDac_[768] = {};
    uint32_t lastWidth_ = 0;
    uint32_t lastRows_ = 0;
    std::string failure_;
};

} // namespace host
