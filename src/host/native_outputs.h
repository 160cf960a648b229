#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "capture/captions_writer.h"
#include "capture/clip_writer.h"
#include "capture/frame_rate.h"
#include "capture/output_file.h"
#include "capture/progress_bar.h"
#include "capture/trace_writer.h"
#include "capture/video_recorder.h"
#include "capture/wav_writer.h"
#include "host/front.h"
#include "host/options.h"
#include "runner/core_runner.h"

namespace host {

// The run as the command line asks for it.
runner::RunConfig runConfigOf(const Options& options);

// The native outputs around the core runner, twin of web::PageOutputs:
// screenshots, WAV, trace file, captions, the recording, the console on
// standard output, and a front (window and live sound). Outputs are published
// together once the run is over and all of them succeeded; otherwise none is,
// and the files asked for stay as they were.
class NativeOutputs : private runner::Outputs, private RunControl {
  public:
    NativeOutputs(const Options& options, Front* front, pc::AudioSink* liveAudio);
    ~NativeOutputs();
    NativeOutputs(const NativeOutputs&) = delete;
    NativeOutputs& operator=(const NativeOutputs&) = delete;

    // Checks every output's place and opens the trace and the WAV; false
    // (with why) if one cannot be written, before anything is touched.
    bool prepare(std::string& why);
    // Runs the show to its end or its stop; returns the process exit code,
    // with why set when it is not 0.
    int run(std::string& why);

    bool cardPresent() const { return core_.cardPresent(); }
    // Where the recording went, once run() has finished it.
    const std::string& recordedPath() const { return recordedPath_; }

  private:
    void frame(uint64_t number, const pc::FrameView& view) override;
    void audio(const int16_t* frames, size_t frameCount) override;
    void console(const char* text, size_t length) override;
    void trace(uint64_t frame, const char* name, const pc::TraceField* fields,
               size_t count) override;
    bool betweenFrames(pc::Time now) override;
    uint64_t frame() const override { return core_.frame(); }
    FrameRate rate() const override { return rate_; }
    void pressKey(uint8_t byte) override { core_.pressKey(byte); }
    std::span<const runner::KeyAtFrame> presses() const override { return core_.keys().presses(); }
    void seek(uint64_t frame) override { core_.seek(frame); }
    void saveScreenshot() override;
    bool stopping() const override;
    bool outputFailed() const;
    void captionCue(const runner::CaptionCue& cue) override;
    void record(const pc::FrameView& view);
    uint64_t framesShown() const;

    int finishOutputs(int code);
    void noteFailure(const std::string& why);
    std::vector<OutputFile*> outputs();

    const Options& options_;
    Front* front_;
    pc::AudioSink* liveAudio_;
    std::vector<std::unique_ptr<OutputFile>> screenshots_; // as options_.screenshots
    TraceWriter trace_;
    WavWriter wav_;
    bool traceOpen_ = false;
    bool wavOpen_ = false;
    CaptionsWriter captions_;
    bool captionsOpen_ = false;
    std::FILE* console_ = stdout;
    bool consoleNeedsNewline_ = false;
    uint64_t exitFrame_ = 0;
    std::string failure_;
    std::unique_ptr<VideoRecorder> recorder_;
    std::unique_ptr<ClipWriter> clip_; // --record FILE.webp or .gif instead
    std::string recordedPath_;
    bool started_ = false;     // frame 1 has begun
    uint64_t firstSample_ = 0; // the first sound sample of frame 1
    FrameRate rate_{};
    std::unique_ptr<ProgressBar> progress_;
    pc::FrameView lastView_{}; // valid until the show runs on
    uint64_t lastFrame_ = 0;
    runner::CoreRunner core_;
};

// Plays the show to its end through the given front; returns the exit code
// and has said on standard error what went wrong, if anything did.
int runShow(const Options& options, Front* front, pc::AudioSink* liveAudio);

} // namespace host
