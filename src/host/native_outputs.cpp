/*
 * Connects the core runner to the native outputs. runConfigOf turns the options into the runner's
 * configuration; NativeOutputs then receives each frame, block of sound, console text, caption cue
 * and trace event from the core and passes them to the screenshot, WAV, trace, caption and
 * recording writers and to the front. prepare must come before run: it checks every path first and
 * opens them afterwards. Failures are kept in failure_, the first one winning, and decide at the
 * end whether files are committed or discarded. The class is also the front's RunControl,
 * forwarding keys and seeks to the core.
 */
#include "host/native_outputs.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unistd.h>

#include "capture/png_writer.h"
#include "capture/stop_signal.h"
#include "capture/temporary_files.h"
#include "capture/video_path.h"
#include "runner/picture_block.h"

namespace host {

namespace {

// 882 + 2,917 + 11,942 frames: start-up, the opening and the report, when no key ends them.
constexpr uint64_t kWholeShowFrames = 15741;

} // namespace

runner::RunConfig runConfigOf(const Options& options) {
    runner::RunConfig config;
    if (!options.noSound) config.gusBase = options.gusPort;
    config.stopAfter = options.stopAfter;
    config.startAt = options.startAt;
    for (const KeyRequest& k : options.keys)
        config.keys.push_back({k.frame, k.byte});
    config.pictureBlock = runner::packedPictureBlock();
    return config;
}

NativeOutputs::NativeOutputs(const Options& options, Front* front, pc::AudioSink* liveAudio)
    : options_(options), front_(front), liveAudio_(liveAudio), core_(runConfigOf(options), *this) {}

NativeOutputs::~NativeOutputs() {
    // A free name claimed for a recording that did not come about is given back.
    if (options_.recordInsteadOfWindow && recordedPath_.empty()) {
        // recordedPath_ is set only when finishOutputs finished the recording, so this also runs
        // after a refused prepare, a failed run or an exception.
        unlink(options_.recordPath.c_str());
        dropTemporaryFile(options_.recordPath.c_str());
    }
}

bool NativeOutputs::prepare(std::string& why) {
    reserveTemporaryFiles(options_.screenshots.size() +
                          5); // trace, WAV, captions, recording, claimed name
    // The claimed name counts as temporary until finishOutputs drops it after a finished
    // recording.
    if (options_.recordInsteadOfWindow) addTemporaryFile(options_.recordPath.c_str());
    for (const ScreenshotRequest& s : options_.screenshots) {
        screenshots_.push_back(std::make_unique<OutputFile>());
        // Screenshot files are only checked here; each is opened in frame() when its frame comes.
        if (!screenshots_.back()->prepare(s.path, 0, why)) return false;
    }
    traceOpen_ = !options_.tracePath.empty();
    if (traceOpen_ && !trace_.prepare(options_.tracePath, why)) return false;
    wavOpen_ = !options_.wavPath.empty();
    if (wavOpen_ && !wav_.prepare(options_.wavPath, why)) return false;
    captionsOpen_ = !options_.captionsPath.empty();
    if (captionsOpen_ && !captions_.prepare(options_.captionsPath, why)) return false;
    // A .webp or .gif path goes to the clip writer; any other non-empty path, including - and
    // pipes, goes to the video recorder.
    if (isClipPath(options_.recordPath)) {
        clip_ = ClipWriter::prepare(options_.recordPath, options_.recordScale, why);
        if (!clip_) return false;
    } else if (!options_.recordPath.empty()) {
        // Null when no --record-codec was given.
        const VideoCodec* codec =
            options_.recordCodec.empty() ? nullptr : findVideoCodec(options_.recordCodec);
        recorder_ = VideoRecorder::open(options_.recordPath, options_.recordScale, codec, why);
        if (!recorder_) return false;
        // Onto a pipe the stream flows on: a subtitle track would hold it
        // back until each cue is known, up to a minute.
        if (!options_.noCaptions && !recorder_->streamsThrough()) recorder_->carryCaptions();
    }
    // Opened only once every place checked out, so that a refusal touches nothing.
    // A stop signal while a pipe waits for its reader leaves that output out:
    // the show then stops as signalled, after its first frame.
    if (traceOpen_ && !trace_.open()) {
        why = trace_.file().failure();
        // Only an interruption is tolerated: the output is left out and prepare still succeeds.
        if (!trace_.file().interrupted()) return false;
        traceOpen_ = false;
    }
    if (wavOpen_ && !wav_.open()) {
        why = wav_.file().failure();
        if (!wav_.file().interrupted()) return false;
        wavOpen_ = false;
    }
    if (recorder_ && !recorder_->openFile(why)) {
        if (!recorder_->interrupted()) return false;
        recorder_.reset();
    }
    // Captions and clips have no interrupted case: any failed open refuses the run.
    if (captionsOpen_ && !captions_.open()) {
        why = captions_.file().failure();
        return false;
    }
    if (clip_ && !clip_->open()) {
        why = clip_->file().failure();
        return false;
    }
    // The show's console text must not run into an output on standard output.
    for (OutputFile* file : outputs())
        if (file->path() == "-") console_ = stderr;
    // The recorder's file is not among outputs(), so standard output as the recording is checked
    // on its own.
    if (options_.recordPath == "-") console_ = stderr;
    const bool writesFiles =
        !screenshots_.empty() || traceOpen_ || wavOpen_ || captionsOpen_ || recorder_ || clip_;
    // The bar expects the frames from startAt through the stop frame, or through kWholeShowFrames
    // without --stop-after: --start-at 2000 alone gives 15741 − 2000 + 1 = 13742. max keeps the
    // count at 1 when startAt lies past the whole show.
    if (options_.headless && writesFiles)
        progress_ = std::make_unique<ProgressBar>(ProgressBar::onTerminal(
            std::max(options_.stopAfter.value_or(kWholeShowFrames), options_.startAt) -
            options_.startAt + 1));
    return true;
}

std::vector<OutputFile*> NativeOutputs::outputs() {
    std::vector<OutputFile*> files;
    for (auto& s : screenshots_)
        files.push_back(s.get());
    if (wavOpen_) files.push_back(&wav_.file());
    if (captionsOpen_) files.push_back(&captions_.file());
    if (clip_) files.push_back(&clip_->file());
    if (traceOpen_) files.push_back(&trace_.file()); // last: it holds the exit code
    return files;
}

int NativeOutputs::run(std::string& why) {
    const int code = core_.run();
    // The bar draws its final count and speed; an open console line then gets its newline so later
    // messages start on a line of their own.
    if (progress_) progress_->finish(framesShown(), rate_);
    if (consoleNeedsNewline_) console("\n", 1);
    const char* lost = front_ ? front_->lost() : nullptr;
    // A screenshot frame never reached is a failure only when the show ended by itself; a signal,
    // a lost display or an earlier failure already explains it. Only the first such request is
    // named.
    if (!stopSignalled() && !lost && failure_.empty()) {
        for (const ScreenshotRequest& s : options_.screenshots)
            if (s.frame > core_.frame()) {
                noteFailure("--screenshot " + std::to_string(s.frame) +
                            ": the show ended after frame " + std::to_string(core_.frame()));
                break;
            }
    }
    // finishOutputs can add failures, so why is chosen after it: a failure outranks a signal,
    // which outranks a lost display.
    const int exitCode = finishOutputs(code);
    if (!failure_.empty())
        why = failure_;
    else if (stopSignalled())
        why = "stopped by signal";
    else if (lost) {
        why = std::string(lost) + "; the show ended after frame " + std::to_string(core_.frame());
        if (!outputs().empty() || !recordedPath_.empty())
            why += ", and the files hold it up to there";
    }
    return exitCode;
}

// The process's exit code: 1 when an output failed or the display went
// away, 128 + the signal's number when one stopped the show, else the show's
// own. Only a failed output discards the outputs.
int NativeOutputs::finishOutputs(int showCode) {
    // On an earlier failure the recorder is dropped with its temporary file; a finished recording
    // sets recordedPath_, which also keeps the destructor from removing the claimed name.
    if (recorder_) {
        std::string closing;
        if (!failure_.empty()) {
            recorder_.reset(); // its temporary file goes with it
        } else if (recorder_->finish(closing)) {
            recordedPath_ = recorder_->path();
            if (options_.recordInsteadOfWindow) dropTemporaryFile(options_.recordPath.c_str());
        } else {
            noteFailure(closing);
        }
    }
    if (wavOpen_ && !wav_.complete()) noteFailure(wav_.file().failure());
    if (captionsOpen_ && !captions_.file().close()) noteFailure(captions_.file().failure());
    // A clip is finished only while nothing has failed.
    if (clip_ && failure_.empty() && !clip_->finish()) noteFailure(clip_->file().failure());
    // A lambda, because the trace's exit event needs the code before the trace closes, and closing
    // and committing can still turn it into 1.
    const auto exitCode = [&] {
        if (!failure_.empty()) return 1;
        if (stopSignalled()) return 128 + stopSignal();
        if (front_ && front_->lost()) return 1;
        return showCode;
    };
    if (traceOpen_) {
        // trace() held the exit event back; it is written here at exitFrame_ with the process's
        // own code.
        const pc::TraceField field{"code", int64_t{exitCode()}};
        trace_.event(exitFrame_, "exit", &field, 1);
        if (!trace_.file().close()) noteFailure(trace_.file().failure());
    }
    // Once a failure is noted, this and every later file is discarded; a failed commit discards
    // the files after it.
    for (OutputFile* file : outputs()) {
        if (!failure_.empty()) {
            file->discard();
        } else if (!file->commit()) {
            noteFailure(file->failure());
        }
    }
    return exitCode();
}

void NativeOutputs::noteFailure(const std::string& why) {
    // Only the first failure is kept, so the message names the first cause.
    if (failure_.empty()) failure_ = why;
}

void NativeOutputs::frame(uint64_t number, const pc::FrameView& view) {
    lastView_ = view;
    lastFrame_ = number;
    if (front_) front_->present(view);
    if (recorder_) record(view);
    if (clip_) {
        clip_->addFrame(view, rate_);
        if (clip_->file().failed()) noteFailure(clip_->file().failure());
    }
    for (size_t i = 0; i < screenshots_.size(); ++i) {
        // Requests are matched by frame number, so several requests for one frame each write their
        // own file.
        if (options_.screenshots[i].frame != number) continue;
        OutputFile& file = *screenshots_[i];
        if (!file.open()) {
            // An open interrupted by a stop signal skips this screenshot without counting as a
            // failure.
            if (!file.interrupted()) noteFailure(file.failure());
        } else if (!writeIndexedPng(file, view) || !file.close()) {
            noteFailure(file.failure());
        }
    }
}

void NativeOutputs::record(const pc::FrameView& view) {
    std::string why;
    // The recorder starts at its first frame, once size, rate and first sample are known; a failed
    // start drops it and asks the core to stop.
    if (!recorder_->started() &&
        !recorder_->start(view.width, view.rows, rate_, firstSample_, why)) {
        noteFailure(why);
        recorder_.reset();
        core_.requestStop();
        return;
    }
    recorder_->addFrame(view);
}

bool NativeOutputs::betweenFrames(pc::Time now) {
    const bool first = !started_;
    if (first) {
        // Frame 1 starts here: the recording's time zero.
        started_ = true;
        // Rounds up to the first whole sample at or after frame 1's start: with, say, 10 units a
        // sample, time 25 gives sample 3.
        firstSample_ = (now + pc::kUnitsPerSample - 1) / pc::kUnitsPerSample;
        rate_ = frameRateOf(core_.displayTiming());
    }
    // The newline is written only when the console is a terminal, where the bar and the console
    // share the screen.
    if (progress_) {
        // The bar redraws its line from the start: the show's open console line ends first.
        if (consoleNeedsNewline_ && progress_->onScreen() && isatty(fileno(console_)))
            console("\n", 1);
        progress_->update(framesShown(), rate_);
    }
    // A stop signal before frame 1 stops after it, so that every output holds a frame.
    if ((stopSignalled() && !first) || outputFailed()) return false;
    // Without a front nothing paces, pauses or seeks the show.
    if (!front_) return true;
    return front_->betweenFrames(now, *this);
}

bool NativeOutputs::stopping() const {
    return stopSignalled() || outputFailed();
}

bool NativeOutputs::outputFailed() const {
    return !failure_.empty() || (recorder_ && recorder_->failed());
}

// Counted from the first frame the outputs get, for the progress and the speed.
uint64_t NativeOutputs::framesShown() const {
    // With --start-at 2000, frame 2000 counts as 1.
    return core_.frame() + 1 - core_.startAt();
}

void NativeOutputs::saveScreenshot() {
    // Frame numbers start at 1, so 0 means frame() has not run yet.
    if (lastFrame_ == 0) return; // nothing shown yet
    char stem[48];
    std::snprintf(stem, sizeof stem, "sarvok-frame-%05llu",
                  static_cast<unsigned long long>(lastFrame_));
    // A fresh name each save, so two saves of one frame keep both files.
    const std::string path = nextFreeName(stem, ".png");
    std::string why;
    if (writeIndexedPng(path, lastView_, why))
        std::fprintf(stderr, "sarvok: frame %llu saved to %s\n",
                     static_cast<unsigned long long>(lastFrame_),
                     std::filesystem::absolute(path).c_str());
    else
        std::fprintf(stderr, "sarvok: no screenshot: %s\n", why.c_str());
}

void NativeOutputs::console(const char* text, size_t length) {
    // Flushed at each write so the text shows at once; a failed write or flush becomes the run's
    // failure, naming the stream.
    if (std::fwrite(text, 1, length, console_) != length || std::fflush(console_) != 0) {
        noteFailure(std::string(console_ == stdout ? "standard output" : "standard error") +
                    ": cannot write (" + std::strerror(errno) + ")");
        return;
    }
    // Remembers whether the text left a line open, for run and the progress bar; an empty write
    // changes nothing.
    if (length > 0) consoleNeedsNewline_ = text[length - 1] != '\n';
}

void NativeOutputs::audio(const int16_t* frames, size_t frameCount) {
    if (wavOpen_) {
        wav_.writeAudio(frames, frameCount);
        if (wav_.file().failed()) noteFailure(wav_.file().failure());
    }
    // The same samples feed the WAV, the recording and the live sound; the recorder's failure is
    // seen through outputFailed.
    if (recorder_) recorder_->addAudio(frames, frameCount);
    if (liveAudio_) liveAudio_->writeAudio(frames, frameCount);
}

void NativeOutputs::captionCue(const runner::CaptionCue& cue) {
    // Cues that come before the recorder has started are not given to it.
    if (recorder_ && recorder_->started()) recorder_->addCaption(cue, core_.startAt());
    if (!captionsOpen_) return;
    captions_.cue(cue, rate_);
    if (captions_.file().failed()) noteFailure(captions_.file().failure());
}

void NativeOutputs::trace(uint64_t frame, const char* name, const pc::TraceField* fields,
                          size_t count) {
    // The exit event waits for the process's own exit code.
    if (std::strcmp(name, "exit") == 0) {
        exitFrame_ = frame;
        return;
    }
    // Every other event goes to the trace file, if one was asked for.
    if (!traceOpen_) return;
    trace_.event(frame, name, fields, count);
    if (trace_.file().failed()) noteFailure(trace_.file().failure());
}

int runShow(const Options& options, Front* front, pc::AudioSink* liveAudio) {
    // A recording made in place of a window is named on standard error after a run that ends with
    // 0.
    NativeOutputs outputs(options, front, liveAudio);
    std::string why;
    if (!outputs.prepare(why)) {
        std::fprintf(stderr, "sarvok: %s\n", why.c_str());
        return 1;
    }
    const int code = outputs.run(why);
    if (code != 0 && !why.empty()) std::fprintf(stderr, "sarvok: %s\n", why.c_str());
    if (code == 0 && options.recordInsteadOfWindow)
        std::fprintf(stderr, "sarvok: the show is recorded in %s\n",
                     std::filesystem::absolute(outputs.recordedPath()).c_str());
    return code;
}

} // namespace host
