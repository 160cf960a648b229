#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "pc/machine.h"
#include "runner/caption_timeline.h"
#include "runner/key_log.h"
#include "runner/show_executable.h"
#include "services/extender_services.h"
#include "show/program.h"

namespace runner {

struct RunConfig {
    std::optional<uint16_t> gusBase;   // no card when empty
    std::optional<uint64_t> stopAfter; // stop at the retrace that ends this frame
    std::vector<KeyAtFrame> keys;      // delivered as their frame begins
    // The outputs begin with this frame; the frames before it run silently.
    uint64_t startAt = 1;
    // Appended to "sarvok.exe" after the load image. Every front hands in the
    // same packed block: packedPictureBlock() (picture_block.h).
    std::span<const uint8_t> pictureBlock;
};

// What a front does with the show's streams. Frames are numbered from 1;
// frame N ends at the N-th retrace the show waits for. The show's text comes
// as captions (CaptionListener), not as trace events.
class Outputs : public CaptionListener {
  public:
    virtual void frame(uint64_t number, const pc::FrameView& view) = 0;
    // Interleaved stereo, left first, 44,100 frames a second.
    virtual void audio(const int16_t* frames, size_t frameCount) = 0;
    virtual void console(const char* text, size_t length) = 0;
    // The show's and the machine's trace events, with the frame they fell in.
    virtual void trace(uint64_t frame, const char* name, const pc::TraceField* fields,
                       size_t count) = 0;
    // After each frame, and once as the outputs begin: hold back to the pace
    // of virtual time now, hand host keys to CoreRunner::pressKey, seek;
    // false asks the show to stop. A front that holds here pauses the show.
    virtual bool betweenFrames(pc::Time /*now*/) { return true; }
};

// The stand-in PC with the show on it, and the plumbing every front needs:
// keys by frame, the stop, seeking, trace events, the frame and audio
// streams. Uses nothing of the operating system.
//
// A run can begin its outputs at any frame N: the show runs from its start
// with nothing leaving the runner (no picture, sound, trace or console) and
// the card moving its voices on without mixing, so that from frame N on every
// stream is exactly a straight run's. A seek does the same on a new machine.
class CoreRunner : private pc::FrameListener,
                   private pc::ConsoleSink,
                   private pc::AudioSink,
                   private pc::TraceSink,
                   private CaptionListener {
  public:
    CoreRunner(RunConfig config, Outputs& outputs);
    ~CoreRunner() override;
    CoreRunner(const CoreRunner&) = delete;
    CoreRunner& operator=(const CoreRunner&) = delete;

    // Runs the show to its end; returns its exit code. Ends with the last
    // captions, then an "exit" trace event. Called again after it returned, it
    // runs the show again from the start (or from where seek says), with the
    // keys logged so far.
    int run();

    // The show runs its normal shutdown at its next wait for the display.
    // Seeks are ignored from then on.
    void requestStop();
    // A key for the frame that begins next, logged so that seeks replay it.
    void pressKey(uint8_t byte);
    // Go to frame N (from 1). Called from an output (betweenFrames), the
    // machine is dropped once that returns and a new one runs silently to N;
    // the outputs then get frame N's sound and picture, then betweenFrames,
    // as a straight run gives them. N beyond the show's end lands on its last
    // frame. Presses logged after N are dropped. So a step forward is
    // returning from betweenFrames, a step back seek(frame() - 1).
    void seek(uint64_t frame);

    // The frame in progress; between frames, the one just shown (the last
    // one finished once run returns).
    uint64_t frame() const { return frame_; }
    // The first frame the outputs get in this run.
    uint64_t startAt() const { return startAt_; }
    const KeyLog& keys() const { return keys_; }
    bool cardPresent() const { return machine_->gf1() != nullptr; }
    // The display's timing as the show has set it, for the frame rate.
    pc::Vga::Timing displayTiming() const { return machine_->vga().timing(); }
    // A seek replaces the machine: hold no reference to it across one.
    pc::Machine& machine() { return *machine_; }

  private:
    void onFrame(const pc::FrameView& view) override;
    void write(const char* text, size_t length) override;
    void writeAudio(const int16_t* frames, size_t frameCount) override;
    void event(const char* name, const pc::TraceField* fields, size_t count) override;
    // Captions reach the outputs from their first frame on.
    void captionLine(uint64_t frame, uint64_t cue, const char* text) override;
    void captionCue(const CaptionCue& cue) override;
    void renderAudio();
    void build();
    bool silent() const { return frame_ < outputsFrom_; }

    RunConfig config_;
    Outputs& outputs_;
    ShowExecutable executable_;
    KeyLog keys_;
    uint64_t startAt_;
    uint64_t outputsFrom_ = 0; // the first frame handed out; 0 = start-up too
    bool seekPending_ = false;
    bool landing_ = false; // a seek made while the show ran is under way
    bool stopRequested_ = false;
    bool running_ = false;
    bool ran_ = false;
    CaptionTimeline captions_;
    uint64_t frame_ = 0;
    uint64_t shown_ = 0; // last frame handed to the outputs
    uint64_t silentSamples_ = 0;
    std::unique_ptr<pc::Machine> machine_;
    std::unique_ptr<show::Program> program_;
};

} // namespace runner
