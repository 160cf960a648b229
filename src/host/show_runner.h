#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "host/frame_rate.h"
#include "host/front.h"
#include "host/options.h"
#include "host/progress_bar.h"
#include "host/trace_writer.h"
#include "host/video_recorder.h"
#include "host/wav_writer.h"
#include "runner/core_runner.h"

namespace host {

// The native outputs around the core runner: screenshots, WAV, trace file,
// the console on standard output, and a front (window and live sound).
class ShowRunner : private runner::Outputs {
  public:
    ShowRunner(const Options& options, Front* front, pc::AudioSink* liveAudio);

    // Opens every output; false (with why) if one cannot be written.
    bool prepare(std::string& why);
    // Runs the show to its end; returns the process exit code.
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
    static void deliverKey(void* self, uint8_t byte);
    void record(const pc::FrameView& view);
    void saveScreenshot();

    const Options& options_;
    Front* front_;
    pc::AudioSink* liveAudio_;
    TraceWriter trace_;
    WavWriter wav_;
    bool wavOpen_ = false;
    bool consoleNeedsNewline_ = false;
    std::string failure_;
    std::unique_ptr<VideoRecorder> recorder_;
    std::string recordedPath_;
    bool started_ = false;     // frame 1 has begun
    uint64_t firstSample_ = 0; // the first sound sample of frame 1
    FrameRate rate_{};
    std::unique_ptr<ProgressBar> progress_;
    pc::FrameView lastView_{}; // valid until the show runs on
    uint64_t lastFrame_ = 0;
    runner::CoreRunner core_;
};

} // namespace host
