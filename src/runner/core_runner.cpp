#include "runner/core_runner.h"

#include <algorithm>

namespace runner {

CoreRunner::CoreRunner(RunConfig config, Outputs& outputs)
    : config_(std::move(config)), outputs_(outputs), executable_(config_.pictureBlock),
      captions_(outputs) {
    std::stable_sort(config_.keys.begin(), config_.keys.end(),
                     [](const KeyAtFrame& a, const KeyAtFrame& b) { return a.frame < b.frame; });
    pc::MachineConfig machine;
    machine.gusBase = config_.gusBase;
    machine.files = &executable_;
    machine.console = this;
    machine.audio = this;
    machine.frames = this;
    machine.trace = this;
    machine_ = std::make_unique<pc::Machine>(machine);
    program_ = std::make_unique<show::Program>(machine_->extender(), machine_->ports(),
                                               machine_->memory());
}

CoreRunner::~CoreRunner() = default;

int CoreRunner::run() {
    const int code = machine_->run([this] { program_->main(); });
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

void CoreRunner::renderAudio() {
    const pc::Time now = machine_->clock().now;
    if (pc::Gf1* card = machine_->gf1()) {
        card->renderUpTo(now);
        return;
    }
    // No card: the output is silence, on the same sample grid.
    const uint64_t due = (now + pc::kUnitsPerSample - 1) / pc::kUnitsPerSample;
    static constexpr int16_t kSilence[2 * 512] = {};
    while (silentSamples_ < due) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(due - silentSamples_, 512));
        outputs_.audio(kSilence, n);
        silentSamples_ += n;
    }
}

void CoreRunner::onFrame(const pc::FrameView& view) {
    const uint64_t finished = frame_;
    if (finished > 0) {
        shown_ = finished;
        outputs_.frame(finished, view);
    }
    renderAudio();
    if (!outputs_.betweenFrames(machine_->clock().now) ||
        (config_.stopAfter && finished == *config_.stopAfter)) {
        machine_->requestStop();
        return;
    }
    frame_ = finished + 1;
    while (nextKey_ < config_.keys.size() && config_.keys[nextKey_].frame <= frame_) {
        if (config_.keys[nextKey_].frame == frame_) pressKey(config_.keys[nextKey_].byte);
        ++nextKey_;
    }
}

void CoreRunner::write(const char* text, size_t length) {
    outputs_.console(text, length);
}

void CoreRunner::writeAudio(const int16_t* frames, size_t frameCount) {
    outputs_.audio(frames, frameCount);
}

void CoreRunner::event(const char* name, const pc::TraceField* fields, size_t count) {
    if (captions_.take(frame_, name, fields, count)) return;
    outputs_.trace(frame_, name, fields, count);
}

} // namespace runner
