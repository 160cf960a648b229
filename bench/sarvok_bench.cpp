// The show's own speed figures, in process: the whole show headless with no
// outputs and with every frame made RGB and all sound taken; per-frame CPU
// time of the show and the stand-in; heap allocations while the show runs.
// bench/run prints these with the program's memory and window start-up.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <new>
#include <vector>

#include "runner/colour.h"
#include "runner/core_runner.h"
#include "runner/picture_block.h"

namespace {

// Runs the whole show twice in process: once with outputs that do nothing, and once turning each
// frame into ARGB and reading all sound. It prints speed against the show's own time, the spread
// of per-frame CPU time and the heap allocation count. The replaced global operator new counts
// only while countingAllocations is set; the first frame sets it and runShow clears it, which
// leaves out start-up and teardown. Only the plain run's count is reported, read before the second
// run adds to it, and per-frame CPU is sampled only in the plain run.
bool countingAllocations = false;
uint64_t allocations = 0;

// CPU time of the whole process, so every thread is included.
double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct Bench : runner::Outputs {
    bool rgb = false;
    // Room for 320 × 480 pixels; a larger frame is cut to this size below.
    std::vector<uint32_t> argb = std::vector<uint32_t>(320 * 480);
    uint64_t sink = 0;
    std::vector<double> frameCpu; // seconds between one retrace and the next
    double lastCpu = 0;
    uint64_t frames = 0;

    void frame(uint64_t number, const pc::FrameView& view) override {
        countingAllocations = true; // start-up is over at the first picture
        frames = number;
        if (rgb) {
            uint32_t palette[256];
            runner::dacToPixels(view.dac768, palette, runner::PixelOrder::Argb);
            const size_t n = std::min(argb.size(), size_t{view.width} * view.rows);
            for (size_t i = 0; i < n; ++i)
                argb[i] = palette[view.pixels[i]];
            // One pixel a frame goes into sink so the conversion has a result that is used.
            sink += argb[n / 2];
        }
    }
    void audio(const int16_t* samples, size_t count) override {
        if (rgb)
            for (size_t i = 0; i < 2 * count; ++i)
                sink += static_cast<uint16_t>(samples[i]);
    }
    void console(const char*, size_t) override {}
    void trace(uint64_t, const char*, const pc::TraceField*, size_t) override {}
    bool betweenFrames(pc::Time) override {
        if (!rgb) {
            const double now = cpuSeconds();
            // No sample is taken until the first frame, so start-up is not counted; each later
            // call stores the CPU time since the previous one.
            if (frames > 0) frameCpu.push_back(now - lastCpu);
            lastCpu = now;
        }
        return true;
    }
};

struct Run {
    double wall;
    double cpu;
    double virtualSeconds;
    uint64_t frames;
};

Run runShow(Bench& bench) {
    runner::RunConfig config;
    config.gusBase = 0x220;
    config.pictureBlock = runner::packedPictureBlock();
    config.stopAfter = 15741; // the show's own length without a key
    // Reserved up front so push_back does not allocate while allocations are counted; 20000 covers
    // the 15741 frames.
    bench.frameCpu.reserve(20000);
    runner::CoreRunner core(config, bench);
    const auto start = std::chrono::steady_clock::now();
    const double startCpu = cpuSeconds();
    core.run();
    const double cpu = cpuSeconds() - startCpu;
    const auto end = std::chrono::steady_clock::now();
    countingAllocations = false;
    // Show time is the machine clock in its units divided by units per second.
    return {std::chrono::duration<double>(end - start).count(), cpu,
            double(core.machine().clock().now) / double(pc::kUnitsPerSecond), core.frame()};
}

} // namespace

// Replaces the global allocator for the whole program; a size of 0 asks malloc for 1 byte so that
// a null result always means failure.
void* operator new(size_t size) {
    if (countingAllocations) ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Both deletes free what malloc gave.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}

int main() {
    Bench plain;
    const Run a = runShow(plain);
    // Read before the second run, whose allocations would add to it.
    const uint64_t plainAllocations = allocations;
    std::printf("whole show headless, no outputs: %llu frames (%.1f s of show) in %.3f s wall "
                "(%.3f s CPU): %.0fx real time (%.0fx on CPU time; target >= 500x)\n",
                static_cast<unsigned long long>(a.frames), a.virtualSeconds, a.wall, a.cpu,
                a.virtualSeconds / a.wall, a.virtualSeconds / a.cpu);

    Bench rgb;
    rgb.rgb = true;
    const Run b = runShow(rgb);
    std::printf("whole show headless, every frame to RGB and all sound: %.3f s wall (%.3f s "
                "CPU): %.0fx real time (%.0fx on CPU time; target >= 150x)\n",
                b.wall, b.cpu, b.virtualSeconds / b.wall, b.virtualSeconds / b.cpu);

    std::vector<double> cpu = plain.frameCpu;
    std::sort(cpu.begin(), cpu.end());
    // The mean frame period in show time; for example, at 59.71 frames a second it is about 16.75
    // ms.
    const double period = a.virtualSeconds / double(a.frames);
    // Nearest-rank quantile of the sorted samples, clamped to the last one; with 15000 samples,
    // 0.99 picks index 14850.
    const auto at = [&](double q) {
        return cpu[std::min(cpu.size() - 1, size_t(q * double(cpu.size())))];
    };
    std::printf("CPU time a frame (show and stand-in), frame period %.3f ms: median %.1f us, "
                "99th percentile %.1f us, worst %.1f us = %.2f %% of the period (target < 2 "
                "%%)\n",
                period * 1e3, at(0.5) * 1e6, at(0.99) * 1e6, cpu.back() * 1e6,
                100 * cpu.back() / period);
    std::printf("heap allocations (operator new) from the first frame to the end: %llu "
                "(target 0)\n",
                static_cast<unsigned long long>(plainAllocations));
    return rgb.sink == 1 ? 1 : 0; // keeps the conversion from being optimised away
}
