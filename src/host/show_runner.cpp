/*
 * Connects the core runner's outputs to the host's files and front. The core calls frame, audio,
 * console, trace and betweenFrames while run drives it, and prepare must come first. Only the
 * first problem is kept in failure_; run reports it after closing every output and turns the exit
 * code into 1. Between frames the runner paces the front, forwards the viewer's keys to the core,
 * and stops on a signal or a recorder failure.
 */
#include "host/show_runner.h"

#include <cstdio>
#include <filesystem>

#include "host/output_file.h"
#include "host/png_writer.h"
#include "host/stop_signal.h"
#include "runner/picture_block.h"

namespace host {

namespace {

// 882 + 2,917 + 11,942 frames: start-up, the opening and the report, when no key ends them.
constexpr uint64_t kWholeShowFrames = 15741;

runner::RunConfig runConfig(const Options& options) {
    runner::RunConfig config;
    if (!options.noSound) config.gusBase = options.gusPort;
    config.stopAfter = options.stopAfter;
    for (const KeyRequest& k : options.keys)
        config.keys.push_back({k.frame, k.byte});
    config.pictureBlock = runner::packedPictureBlock();
    return config;
}

} // namespace

// core_ is declared last, so every field its callbacks use is constructed before it.
ShowRunner::ShowRunner(const Options& options, Front* front, pc::AudioSink* liveAudio)
    : options_(options), front_(front), liveAudio_(liveAudio), core_(runConfig(options), *this) {}

bool ShowRunner::prepare(std::string& why) {
    // Everything is checked before anything is created, so a refusal leaves no file behind.
    for (const ScreenshotRequest& s : options_.screenshots)
        if (!canWrite(s.path, why)) return false;
    if (!options_.wavPath.empty() && !canWrite(options_.wavPath, why)) return false;
    if (!options_.recordPath.empty()) {
        recorder_ = VideoRecorder::open(options_.recordPath, options_.recordScale,
                                        !options_.recordInsteadOfWindow, why);
        if (!recorder_) return false;
    }
    if (!options_.tracePath.empty() && !trace_.open(options_.tracePath, why)) return false;
    if (!options_.wavPath.empty()) {
        if (!wav_.open(options_.wavPath, why)) return false;
        wavOpen_ = true;
    }
    const bool writesFiles =
        !options_.screenshots.empty() || !options_.tracePath.empty() || wavOpen_ || recorder_;
    // The progress bar appears only when headless and producing files; without stopAfter its total
    // is the whole show's length.
    if (options_.headless && writesFiles)
        progress_ = std::make_unique<ProgressBar>(
            ProgressBar::onTerminal(options_.stopAfter.value_or(kWholeShowFrames)));
    return true;
}

int ShowRunner::run(std::string& why) {
    const int code = core_.run();
    if (progress_) progress_->finish(core_.frame(), rate_);
    if (consoleNeedsNewline_) std::fputc('\n', stdout);
    std::fflush(stdout);
    // A screenshot asked for beyond the show's end counts as a failure, e.g. frame 20000 when the
    // show ended at 15741.
    if (failure_.empty()) {
        for (const ScreenshotRequest& s : options_.screenshots)
            if (s.frame > core_.frame()) {
                failure_ = "--screenshot " + std::to_string(s.frame) +
                           ": the show ended after frame " + std::to_string(core_.frame());
                break;
            }
    }
    std::string closing;
    // Each output is closed even after an earlier failure, so closing messages never replace the
    // first one.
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

void ShowRunner::frame(uint64_t number, const pc::FrameView& view) {
    lastView_ = view;
    lastFrame_ = number;
    if (front_) front_->present(view);
    if (recorder_) record(view);
    for (const ScreenshotRequest& s : options_.screenshots) {
        std::string why;
        if (s.frame == number && !writeIndexedPng(s.path, view, why) && failure_.empty())
            failure_ = why;
    }
}

void ShowRunner::record(const pc::FrameView& view) {
    std::string why;
    // The recorder starts on the first frame it receives, using that frame's size and the rate_
    // and firstSample_ set in betweenFrames.
    if (!recorder_->started() &&
        !recorder_->start(view.width, view.rows, rate_, firstSample_, why)) {
        if (failure_.empty()) failure_ = why;
        // Dropping the recorder keeps further frames and audio from reaching it, and requestStop
        // ends the show.
        recorder_.reset();
        core_.requestStop();
        return;
    }
    recorder_->addFrame(view);
}

bool ShowRunner::betweenFrames(pc::Time now) {
    if (!started_) {
        // Frame 1 starts here: the recording's time zero.
        started_ = true;
        // Rounds up to a whole sample: a time 2.5 samples in gives sample 3.
        firstSample_ = (now + pc::kUnitsPerSample - 1) / pc::kUnitsPerSample;
        rate_ = frameRateOf(core_.machine().vga().timing());
    }
    if (progress_) progress_->update(core_.frame(), rate_);
    if (stopSignalled() || (recorder_ && recorder_->failed())) return false;
    // A headless run has no front, so nothing paces it and only the keys from the options reach
    // the core.
    if (!front_) return true;
    front_->pace(now);
    const bool open = front_->pollKeys(&deliverKey, this);
    // Taken between frames, from the last frame shown.
    if (front_->takeScreenshotRequest()) saveScreenshot();
    return open;
}

void ShowRunner::saveScreenshot() {
    if (lastFrame_ == 0) return; // nothing shown yet
    char stem[48];
    // Pads to five digits: frame 882 gives sarvok-frame-00882.png, or sarvok-frame-00882-1.png if
    // that already exists.
    std::snprintf(stem, sizeof stem, "sarvok-frame-%05llu",
                  static_cast<unsigned long long>(lastFrame_));
    const std::string path = nextFreeName(stem, ".png");
    std::string why;
    if (writeIndexedPng(path, lastView_, why))
        std::fprintf(stderr, "sarvok: frame %llu saved to %s\n",
                     static_cast<unsigned long long>(lastFrame_),
                     std::filesystem::absolute(path).c_str());
    else
        std::fprintf(stderr, "sarvok: no screenshot: %s\n", why.c_str());
}

// A static trampoline, because pollKeys takes a plain function pointer and a context pointer.
void ShowRunner::deliverKey(void* self, uint8_t byte) {
    static_cast<ShowRunner*>(self)->core_.pressKey(byte);
}

void ShowRunner::console(const char* text, size_t length) {
    std::fwrite(text, 1, length, stdout);
    std::fflush(stdout);
    // Remembers whether the console left a line unfinished, so run can end it before its own
    // messages; an empty write keeps the previous state.
    if (length > 0) consoleNeedsNewline_ = text[length - 1] != '\n';
}

void ShowRunner::audio(const int16_t* frames, size_t frameCount) {
    if (wavOpen_) wav_.writeAudio(frames, frameCount);
    // The same samples go to the WAV file, the recording and live sound.
    if (recorder_) recorder_->addAudio(frames, frameCount);
    if (liveAudio_) liveAudio_->writeAudio(frames, frameCount);
}

void ShowRunner::trace(uint64_t frame, const char* name, const pc::TraceField* fields,
                       size_t count) {
    // With no trace path the writer has no file and drops the event.
    trace_.event(frame, name, fields, count);
}

} // namespace host
