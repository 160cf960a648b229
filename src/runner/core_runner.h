#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "pc/machine.h"
#include "runner/caption_timeline.h"
#include "runner/show_executable.h"
#include "show/program.h"

namespace runner {

struct KeyAtFrame {
    uint64_t frame;
    uint8_t byte; // set-1 scan-code byte
};

struct RunConfig {
    std::optional<uint16_t> gusBase;   // no card when empty
    std::optional<uint64_t> stopAfter; // stop at the retrace that ends this frame
    std::vector<KeyAtFrame> keys;      // delivered as their frame begins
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
    // After each frame: hold back to the pace of virtual time now, hand host
    // keys to CoreRunner::pressKey; false asks the show to stop.
    virtual bool betweenFrames(pc::Time /*now*/) { return true; }
};

// The stand-in PC with the show on it, and the plumbing every front needs:
// keys by frame, the stop, trace events, the frame and audio streams. Uses
// nothing of the operating system.
class CoreRunner : private pc::FrameListener,
                   private pc::ConsoleSink,
                   private pc::AudioSink,
                   private pc::TraceSink {
  public:
    CoreRunner(RunConfig config, Outputs& outputs);
    ~CoreRunner() override;
    CoreRunner(const CoreRunner&) = delete;
    CoreRunner& operator=(const CoreRunner&) = delete;

    // Runs the show to its end; returns its exit code. Ends with the last
    // captions, then an "exit" trace event.
    int run();

    // The show runs its normal shutdown at its next wait for the display.
    void requestStop() { machine_->requestStop(); }
    void pressKey(uint8_t byte) { machine_->keyboard().receive(byte); }

    // The frame in progress (the last one finished once run returns).
    uint64_t frame() const { return frame_; }
    bool cardPresent() const { return machine_->gf1() != nullptr; }
    pc::Machine& machine() { return *machine_; }

  private:
    void onFrame(const pc::FrameView& view) override;
    void write(const char* text, size_t length) override;
    void writeAudio(const int16_t* frames, size_t frameCount) override;
    void event(const char* name, const pc::TraceField* fields, size_t count) override;
    void renderAudio();

    RunConfig config_;
    Outputs& outputs_;
    ShowExecutable executable_;
    CaptionTimeline captions_;
    uint64_t frame_ = 0;
    uint64_t shown_ = 0; // last frame handed to the outputs
    size_t nextKey_ = 0;
    uint64_t silentSamples_ = 0;
    std::unique_ptr<pc::Machine> machine_;
    std::unique_ptr<show::Program> program_;
};

} // namespace runner
