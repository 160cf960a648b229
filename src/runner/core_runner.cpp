#include "runner/core_runner.h"

#include <algorithm>

namespace runner {

namespace {

// Thrown out of the frame listener to drop the machine for a seek.
struct Reseek {};

} // namespace

CoreRunner::CoreRunner(RunConfig config, Outputs& outputs)
    : config_(std::move(config)), outputs_(outputs), executable_(config_.pictureBlock),
      keys_(std::move(config_.keys)), startAt_(std::max<uint64_t>(config_.startAt, 1)),
      captions_(*this) {
    build();
}

CoreRunner::~CoreRunner() = default;

void CoreRunner::build() {
    program_.reset();
    machine_.reset();
    pc::MachineConfig machine;
    machine.gusBase = config_.gusBase;
    machine.files = &executable_;
    machine.console = this;
    machine.audio = this;
    machine.frames = this;
    machine.trace = this;
    machine_ = std::make_unique<pc::Machine>(machine);
    program_ = std::make_unique<show::Program>(
        services::ExtenderServices{machine_->extender(), machine_->ports(), machine_->memory()});
    frame_ = 0;
    shown_ = 0;
    silentSamples_ = 0;
    keys_.rewind();
    captions_.reset();
    // From frame 1 on, the outputs get start-up as well.
    outputsFrom_ = startAt_ > 1 ? startAt_ : 0;
    if (pc::Gf1* card = machine_->gf1()) card->setMixing(!silent());
    seekPending_ = false;
    stopRequested_ = false;
}

int CoreRunner::run() {
    if (ran_) build();
    ran_ = true;
    running_ = true;
    int code = 0;
    for (;;) {
        try {
            code = machine_->run([this] { program_->main(); });
        } catch (const Reseek&) {
            seekPending_ = true;
        }
        if (seekPending_) {
            landing_ = true;
        } else if (silent()) {
            // The show ended before the outputs began: land on its last frame.
            startAt_ = std::max<uint64_t>(frame_, 1);
        } else {
            break;
        }
        build();
    }
    running_ = false;
    landing_ = false;
    // The frame the show ended in counts as shown, as the screen last held it.
    if (shown_ < frame_) {
        shown_ = frame_;
        outputs_.frame(frame_, machine_->vga().frameView());
    }
    renderAudio();
    captions_.finish(frame_);
    const pc::TraceField exitCode{"code", int64_t{code}};
    outputs_.trace(frame_, "exit", &exitCode, 1);
    return code;
}

void CoreRunner::requestStop() {
    stopRequested_ = true;
    seekPending_ = false;
    machine_->requestStop();
}

void CoreRunner::pressKey(uint8_t byte) {
    keys_.press(frame_ + 1, byte);
}

void CoreRunner::seek(uint64_t frame) {
    if (stopRequested_) return;
    startAt_ = std::max<uint64_t>(frame, 1);
    keys_.dropPressesAfter(startAt_);
    if (running_)
        seekPending_ = true;
    else if (!ran_)
        build(); // run() rebuilds anyway once it has run
}

void CoreRunner::renderAudio() {
    const pc::Time now = machine_->clock().now;
    if (pc::Gf1* card = machine_->gf1()) {
        card->renderUpTo(now);
        return;
    }
    // No card: the output is silence, on the same sample grid.
    const uint64_t due = (now + pc::kUnitsPerSample - 1) / pc::kUnitsPerSample;
    if (silent()) {
        silentSamples_ = std::max(silentSamples_, due);
        return;
    }
    static constexpr int16_t kSilence[2 * 512] = {};
    while (silentSamples_ < due) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(due - silentSamples_, 512));
        outputs_.audio(kSilence, n);
        silentSamples_ += n;
    }
}

void CoreRunner::onFrame(const pc::FrameView& view) {
    const uint64_t finished = frame_;
    const bool wasSilent = silent();
    if (!wasSilent && finished > 0) {
        shown_ = finished;
        outputs_.frame(finished, view);
    }
    renderAudio();
    bool goOn = true;
    if (!wasSilent) {
        goOn = outputs_.betweenFrames(machine_->clock().now);
    } else if (finished + 1 == outputsFrom_) {
        // The next frame is the first the outputs get: from here on it is heard.
        if (pc::Gf1* card = machine_->gf1()) card->setMixing(true);
        if (!landing_) goOn = outputs_.betweenFrames(machine_->clock().now);
    }
    if (goOn && seekPending_ && !stopRequested_) throw Reseek{};
    if (!goOn || (config_.stopAfter && finished == *config_.stopAfter)) {
        requestStop();
        return;
    }
    frame_ = finished + 1;
    // The lines already up when the outputs begin are complete for them now.
    if (wasSilent && !silent()) captions_.repeatCompleteLines(frame_);
    keys_.deliver(frame_, [this](uint8_t byte) { machine_->keyboard().receive(byte); });
}

void CoreRunner::write(const char* text, size_t length) {
    if (!silent()) outputs_.console(text, length);
}

void CoreRunner::writeAudio(const int16_t* frames, size_t frameCount) {
    outputs_.audio(frames, frameCount);
}

void CoreRunner::event(const char* name, const pc::TraceField* fields, size_t count) {
    // The text on the screen is followed from the start, so that a cue up at
    // the first frame handed out begins there.
    if (captions_.take(frame_, name, fields, count)) return;
    if (!silent()) outputs_.trace(frame_, name, fields, count);
}

void CoreRunner::captionLine(uint64_t frame, uint64_t cue, const char* text) {
    if (!silent()) outputs_.captionLine(frame, cue, text);
}

void CoreRunner::captionCue(const CaptionCue& cue) {
    const uint64_t first = std::max<uint64_t>(outputsFrom_, 1);
    if (cue.lastFrame < first) return;
    if (cue.firstFrame >= first) {
        outputs_.captionCue(cue);
        return;
    }
    // Up before the outputs began: it begins for them at their first frame.
    CaptionCue shown = cue;
    shown.firstFrame = first;
    outputs_.captionCue(shown);
}

} // namespace runner
