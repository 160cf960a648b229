#include "host/show_runner.h"

#include <algorithm>
#include <cstdio>

#include "display/display_mode.h"
#include "host/interrupt_request.h"
#include "host/output_file.h"
#include "host/png_writer.h"

namespace host {

namespace {

// 882 + 2,917 + 11,942 frames: start-up, the opening and the report, when no key ends them.
constexpr uint64_t kWholeShowFrames = 15741;

} // namespace

ShowRunner::ShowRunner(const Options& options, Front* front, pc::AudioSink* liveAudio)
    : options_(options), front_(front), liveAudio_(liveAudio), keys_(options.keys), trace_(frame_) {
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const KeyRequest& a, const KeyRequest& b) { return a.frame < b.frame; });
    pc::MachineConfig config;
    if (!options.noSound) config.gusBase = options.gusPort;
    config.console = this;
    config.audio = this;
    config.frames = this;
    config.trace = &trace_;
    machine_ = std::make_unique<pc::Machine>(config);
    program_ = std::make_unique<show::Program>(machine_->extender(), machine_->ports(),
                                               machine_->memory());
}

ShowRunner::~ShowRunner() = default;

bool ShowRunner::prepare(std::string& why) {
    for (const ScreenshotRequest& s : options_.screenshots)
        if (!canWrite(s.path, why)) return false;
    if (!options_.tracePath.empty() && !trace_.open(options_.tracePath, why)) return false;
    if (!options_.wavPath.empty()) {
        if (!canWrite(options_.wavPath, why) || !wav_.open(options_.wavPath, why)) return false;
        wavOpen_ = true;
    }
    if (!options_.recordPath.empty()) {
        recorder_ = VideoRecorder::open(options_.recordPath, options_.recordScale,
                                        !options_.recordInsteadOfWindow, why);
        if (!recorder_) return false;
    }
    const bool writesFiles =
        !options_.screenshots.empty() || !options_.tracePath.empty() || wavOpen_ || recorder_;
    if (options_.headless && writesFiles)
        progress_ = std::make_unique<ProgressBar>(
            ProgressBar::onTerminal(options_.stopAfter.value_or(kWholeShowFrames)));
    return true;
}

int ShowRunner::run(std::string& why) {
    const int code = machine_->run([this] { program_->main(); });
    if (captured_ < frame_) capture(frame_);
    renderAudio();
    if (progress_) progress_->finish(frame_, rate_);
    if (consoleNeedsNewline_) std::fputc('\n', stdout);
    std::fflush(stdout);
    trace_.event("exit", std::initializer_list<pc::TraceField>{{"code", code}}.begin(), 1);
    if (failure_.empty()) {
        for (const ScreenshotRequest& s : options_.screenshots)
            if (s.frame > frame_) {
                failure_ = "--screenshot " + std::to_string(s.frame) +
                           ": the show ended after frame " + std::to_string(frame_);
                break;
            }
    }
    std::string closing;
    if (recorder_) {
        if (recorder_->finish(closing))
            recordedPath_ = recorder_->path();
        else if (failure_.empty())
            failure_ = closing;
    }
    if (wavOpen_ && !wav_.finish(closing) && failure_.empty()) failure_ = closing;
    if (!trace_.close(closing) && failure_.empty()) failure_ = closing;
    if (!failure_.empty()) {
        why = failure_;
        return 1;
    }
    return code;
}

void ShowRunner::capture(uint64_t frame) {
    captured_ = frame;
    const uint8_t* pixels = machine_->memory().at(pc::LinearMemory::kVgaWindow);
    const uint8_t* dac = machine_->vga().dac().data();
    if (front_) front_->present(pixels, display::kScreenRows, dac);
    if (recorder_) record(pixels, display::kScreenRows, dac);
    for (const ScreenshotRequest& s : options_.screenshots) {
        std::string why;
        if (s.frame == frame &&
            !writeIndexedPng(s.path, pixels, display::kScreenWidth, display::kScreenRows, dac,
                             why) &&
            failure_.empty())
            failure_ = why;
    }
}

void ShowRunner::record(const uint8_t* pixels, uint32_t rows, const uint8_t* dac) {
    if (!recorder_->started()) {
        std::string why;
        if (!recorder_->start(display::kScreenWidth, rows, rate_, firstSample_, why)) {
            if (failure_.empty()) failure_ = why;
            recorder_.reset();
            machine_->requestStop();
            return;
        }
    }
    uint8_t rgb[768];
    for (size_t i = 0; i < sizeof rgb; ++i)
        rgb[i] = dacTo8Bit(dac[i]);
    recorder_->addFrame({pixels, display::kScreenWidth, rows, rgb});
}

void ShowRunner::renderAudio() {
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
        writeAudio(kSilence, n);
        silentSamples_ += n;
    }
}

void ShowRunner::onFrame() {
    const uint64_t finished = frame_;
    if (finished > 0) capture(finished);
    renderAudio();
    if (finished == 0) {
        // Frame 1 starts here: the recording's time zero.
        firstSample_ = (machine_->clock().now + pc::kUnitsPerSample - 1) / pc::kUnitsPerSample;
        rate_ = frameRateOf(machine_->vga().timing());
    }
    if (progress_) progress_->update(finished, rate_);
    if (interruptRequested() || (recorder_ && recorder_->failed())) {
        machine_->requestStop();
        return;
    }
    if (front_) {
        front_->pace(machine_->clock().now);
        if (!front_->pollKeys(&deliverKey, this)) {
            machine_->requestStop();
            return;
        }
    }
    if (options_.stopAfter && finished == *options_.stopAfter) {
        machine_->requestStop();
        return;
    }
    frame_ = finished + 1;
    while (nextKey_ < keys_.size() && keys_[nextKey_].frame <= frame_) {
        if (keys_[nextKey_].frame == frame_) machine_->keyboard().receive(keys_[nextKey_].byte);
        ++nextKey_;
    }
}

void ShowRunner::deliverKey(void* self, uint8_t byte) {
    static_cast<ShowRunner*>(self)->machine_->keyboard().receive(byte);
}

void ShowRunner::write(const char* text, size_t length) {
    std::fwrite(text, 1, length, stdout);
    std::fflush(stdout);
    if (length > 0) consoleNeedsNewline_ = text[length - 1] != '\n';
}

void ShowRunner::writeAudio(const int16_t* frames, size_t frameCount) {
    if (wavOpen_) wav_.writeAudio(frames, frameCount);
    if (recorder_) recorder_->addAudio(frames, frameCount);
    if (liveAudio_) liveAudio_->writeAudio(frames, frameCount);
}

} // namespace host
