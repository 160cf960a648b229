// Sizes and speed of the clips to share (.webp, .gif): a stretch of the show
// is run in process and its frames go to each clip writer, so that a clip
// can start anywhere. Prints the file's size, its frames and the writer's
// own time (the show's emulation left out).
// Usage: clip-sizes [first frame, default 2001] [frames, default 300] [scale, default 2]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <sys/stat.h>

#include "capture/clip_writer.h"
#include "capture/frame_rate.h"
#include "runner/core_runner.h"
#include "runner/picture_block.h"

namespace {

// Runs the show in process once per clip format, hands each frame from the chosen first one onward
// to a ClipWriter, and times only the writer's own calls. ClipRun is the Outputs that the
// CoreRunner calls back. main sets its pointers once both the writer and the runner exist, because
// the runner takes the outputs when it is built. Time spent in addFrame, finish and commit is
// summed as wall seconds and as CPU seconds of the calling thread. The size is then read back with
// stat and the temporary directory is removed.
double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct ClipRun : runner::Outputs {
    host::ClipWriter* clip = nullptr;
    runner::CoreRunner* core = nullptr;
    // Frames numbered below this are dropped, so the clip starts here while the show itself still
    // runs from its beginning.
    uint64_t first = 0;
    double cpu = 0;
    double wall = 0;

    void frame(uint64_t number, const pc::FrameView& view) override {
        if (number < first) return;
        const double c = cpuSeconds(), w = wallSeconds();
        // The rate is read from the runner's display timing on every frame, but the writer keeps
        // only the first frame's.
        clip->addFrame(view, host::frameRateOf(core->displayTiming()));
        cpu += cpuSeconds() - c;
        wall += wallSeconds() - w;
    }
    void audio(const int16_t*, size_t) override {}
    void console(const char*, size_t) override {}
    void trace(uint64_t, const char*, const pc::TraceField*, size_t) override {}
};

} // namespace

int main(int argc, char** argv) {
    const uint64_t first = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 2001;
    const uint64_t frames = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 300;
    const uint32_t scale = argc > 3 ? uint32_t(std::strtoul(argv[3], nullptr, 10)) : 2;
    // The directory is named by process id, so runs at the same time do not write over each
    // other's clips.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("sarvok-clip-sizes-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // The show's seconds assume 125875 / 2108 frames a second; for example, 300 frames gives
    // 632400 / 125875 = 5.02 s.
    std::printf("frames %llu to %llu (%.2f s of show) at scale %u\n", (unsigned long long)first,
                (unsigned long long)(first + frames - 1), double(frames) * 2108 / 125875, scale);
    int status = 0;
    for (const char* name : {"clip.webp", "clip.gif"}) {
        const std::string path = (dir / name).string();
        std::string why;
        // A failure in prepare leaves its reason in why, but a failure in open leaves it in the
        // file, hence the two sources of the message below.
        auto clip = host::ClipWriter::prepare(path, scale, why);
        if (!clip || !clip->open()) {
            std::fprintf(stderr, "clip-sizes: %s\n",
                         clip ? clip->file().failure().c_str() : why.c_str());
            return 1;
        }
        ClipRun run;
        runner::RunConfig config;
        config.gusBase = 0x220;
        config.pictureBlock = runner::packedPictureBlock();
        // The last frame wanted: with first 2001 and 300 frames, the run stops after frame 2300.
        config.stopAfter = first + frames - 1;
        runner::CoreRunner core(config, run);
        run.clip = clip.get();
        run.core = &core;
        run.first = first;
        core.run();
        // Finishing and committing count as writer time too, since a format can hold frames back
        // until the end.
        const double c = cpuSeconds(), w = wallSeconds();
        const bool done = clip->finish() && clip->file().commit();
        run.cpu += cpuSeconds() - c;
        run.wall += wallSeconds() - w;
        if (!done) {
            std::fprintf(stderr, "clip-sizes: %s\n", clip->file().failure().c_str());
            status = 1;
            // A failed format sets the exit status, but the other format is still measured.
            continue;
        }
        struct stat st {};
        stat(path.c_str(), &st);
        std::printf("%-9s %9lld bytes (%.0f KB)  writer %.2f s CPU, %.2f s wall: %.0f frames/s\n",
                    name, (long long)st.st_size, double(st.st_size) / 1000, run.cpu, run.wall,
                    run.wall > 0 ? double(frames) / run.wall : 0);
    }
    // Prints the first line of /proc/loadavg, which carries its own newline; if the file cannot be
    // opened, "?" is printed, and a failed read prints nothing.
    std::printf("load average %s", [] {
        // Static, so the returned pointer outlives the lambda's call.
        static char text[64] = "?\n";
        if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
            if (!std::fgets(text, sizeof text, f)) text[0] = 0;
            std::fclose(f);
        }
        return text;
    }());
    std::filesystem::remove_all(dir);
    return status;
}
