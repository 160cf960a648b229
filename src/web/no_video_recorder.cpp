// The node build has no FFmpeg: it takes the same --record option as the
// native program, and refuses it when the run is prepared.
#include "capture/video_recorder.h"

namespace host {

std::unique_ptr<VideoRecorder> VideoRecorder::open(const std::string& path, uint32_t,
                                                   const VideoCodec*, std::string& why) {
    why = path + ": this build records no video; record with the native sarvok";
    return nullptr;
}

// Never made (open refuses), so none of these ever runs.
VideoRecorder::~VideoRecorder() = default;
SubtitleTrack::~SubtitleTrack() = default;
bool VideoRecorder::openFile(std::string&) {
    return false;
}
bool VideoRecorder::start(uint32_t, uint32_t, FrameRate, uint64_t, std::string&) {
    return false;
}
void VideoRecorder::addFrame(const pc::FrameView&) {}
void VideoRecorder::addCaption(const runner::CaptionCue&, uint64_t) {}
void VideoRecorder::addAudio(const int16_t*, size_t) {}
bool VideoRecorder::finish(std::string&) {
    return false;
}

} // namespace host
