// One recording of the show with a codec and settings given on the command
// line, as the recorder makes it; prints what it cost. bench/record-codecs
// runs it for each candidate and makes the table in BENCHMARKS.md.
// Usage: record-codecs FROM TO FILE.mkv|FILE.mp4 ENCODER yuv420|bgr0|pal8 [OPTIONS]
// Prints: frames, CPU seconds (user + system, every thread), wall seconds, bytes.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/resource.h>

#include "capture/frame_rate.h"
#include "capture/video_recorder.h"
#include "runner/core_runner.h"
#include "runner/picture_block.h"

namespace {

// Runs the show from FROM to TO, feeds every frame and all sound to the recorder, and prints its
// frame count, the CPU and wall time of the run and the file's size. Recording sits between the
// CoreRunner and the VideoRecorder. betweenFrames fixes the frame rate and the first audio sample
// the first time it is called, and frame starts the recorder at the first picture, with that
// picture's size. A failure from either start or encoding is kept so the run can end early.
double cpuSeconds() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
           double(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

struct Recording : runner::Outputs {
    host::VideoRecorder& recorder;
    runner::CoreRunner* core = nullptr;
    // A num of 0 marks that betweenFrames has not run yet; after its first call the rate stays
    // fixed.
    host::FrameRate rate{};
    uint64_t firstSample = 0;
    std::string failure;
    explicit Recording(host::VideoRecorder& r) : recorder(r) {}

    // A failed start leaves its reason in failure and asks the runner to stop.
    void frame(uint64_t, const pc::FrameView& view) override {
        if (!recorder.started() &&
            !recorder.start(view.width, view.rows, rate, firstSample, failure))
            core->requestStop();
        recorder.addFrame(view);
    }
    void audio(const int16_t* frames, size_t count) override { recorder.addAudio(frames, count); }
    void console(const char*, size_t) override {}
    void trace(uint64_t, const char*, const pc::TraceField*, size_t) override {}
    bool betweenFrames(pc::Time now) override {
        if (rate.num == 0) {
            // Rounds the time up to a whole sample: for example, now = 10 units with 4 units a
            // sample gives (10 + 3) / 4 = sample 3.
            firstSample = (now + pc::kUnitsPerSample - 1) / pc::kUnitsPerSample;
            // Read once from the machine's VGA timing; later calls keep this value.
            rate = host::frameRateOf(core->machine().vga().timing());
        }
        // Becomes false as soon as starting has failed or the recorder reports a failure.
        return failure.empty() && !recorder.failed();
    }
};

// Any name other than yuv420 or pal8, a misspelt one included, gives Bgr0.
host::PictureFormat formatNamed(const std::string& name) {
    if (name == "yuv420") return host::PictureFormat::Yuv420;
    if (name == "pal8") return host::PictureFormat::Pal8;
    return host::PictureFormat::Bgr0;
}

} // namespace

int main(int argc, char** argv) {
    // Six arguments are the least: program, FROM, TO, FILE, ENCODER and format; OPTIONS is passed
    // on as given, and is empty when absent.
    if (argc < 6) {
        std::fprintf(stderr, "usage: record-codecs FROM TO FILE ENCODER yuv420|bgr0|pal8 "
                             "[OPTIONS]\n");
        return 2;
    }
    const std::string path = argv[3];
    // A path ending in .mp4 sets the second field false; any other name sets it true.
    const host::VideoCodec codec{"candidate", !path.ends_with(".mp4"), argv[4],
                                 formatNamed(argv[5]), argc > 6 ? argv[6] : ""};
    std::string why;
    auto recorder = host::VideoRecorder::open(path, 4, &codec, why);
    if (!recorder || !recorder->openFile(why)) {
        std::fprintf(stderr, "record-codecs: %s\n", why.c_str());
        return 1;
    }
    runner::RunConfig config;
    config.gusBase = 0x220;
    config.startAt = std::strtoull(argv[1], nullptr, 10);
    config.stopAfter = std::strtoull(argv[2], nullptr, 10);
    config.pictureBlock = runner::packedPictureBlock();
    Recording outputs(*recorder);
    runner::CoreRunner core(config, outputs);
    outputs.core = &core;

    // Timing starts just before run, so opening the file is left out, while finish, which follows,
    // is counted.
    const auto wall = std::chrono::steady_clock::now();
    const double cpu = cpuSeconds();
    core.run();
    // failure is checked first, so finish is never called after a failed start; the two texts are
    // printed together.
    if (!outputs.failure.empty() || !recorder->finish(why)) {
        std::fprintf(stderr, "record-codecs: %s%s\n", outputs.failure.c_str(), why.c_str());
        return 1;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
    // Prints one line of four figures, frames, CPU s, wall s and bytes, for the script that builds
    // the table.
    std::printf("%llu %.2f %.2f %llu\n", static_cast<unsigned long long>(recorder->frames()),
                cpuSeconds() - cpu, seconds,
                static_cast<unsigned long long>(std::filesystem::file_size(path)));
    return 0;
}
