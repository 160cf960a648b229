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
#include "pc/machine.h"
#include "show/program.h"

namespace host {

// Runs the show on the stand-in PC and turns its frames, sound and trace into
// the outputs the options ask for.
class ShowRunner : private pc::FrameListener, private pc::ConsoleSink, private pc::AudioSink {
  public:
    ShowRunner(const Options& options, Front* front, pc::AudioSink* liveAudio);
    ~ShowRunner() override;

    // Opens every output; false (with why) if one cannot be written.
    bool prepare(std::string& why);
    // Runs the show to its end; returns the process exit code.
    int run(std::string& why);

    bool cardPresent() const { return machine_->gf1() != nullptr; }
    // Where the recording went, once run() has finished it.
    const std::string& recordedPath() const { return recordedPath_; }

  private:
    void onFrame() override;
    void write(const char* text, size_t length) override;
    void writeAudio(const int16_t* frames, size_t frameCount) override;
    void capture(uint64_t frame);
    void record(const uint8_t* pixels, uint32_t rows, const uint8_t* dac);
    void renderAudio();
    static void deliverKey(void* self, uint8_t byte);

    const Options& options_;
    Front* front_;
    pc::AudioSink* liveAudio_;
    uint64_t frame_ = 0;
    uint64_t captured_ = 0;
    size_t nextKey_ = 0;
    std::vector<KeyRequest> keys_;
    TraceWriter trace_;
    WavWriter wav_;
    bool wavOpen_ = false;
    uint64_t silentSamples_ = 0;
    bool consoleNeedsNewline_ = false;
    std::string failure_;
    std::unique_ptr<VideoRecorder> recorder_;
    std::string recordedPath_;
    uint64_t firstSample_ = 0; // the first sound sample of frame 1
    FrameRate rate_{};
    std::unique_ptr<ProgressBar> progress_;
    std::unique_ptr<pc::Machine> machine_;
    std::unique_ptr<show::Program> program_;
};

} // namespace host
