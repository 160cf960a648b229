// Seek time: from the request, made while the show runs, to frame N handed
// to the outputs with its sound, for the frames BENCHMARKS.md lists. Built
// natively and for node (scripts/web), so both report the same figure.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

#include "runner/core_runner.h"
#include "runner/picture_block.h"

namespace {

using Clock = std::chrono::steady_clock;

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct Timing {
    double wall = -1;
    double cpu = -1;
};

// Asks for the seek at the end of frame 60, times it to frame N, then stops.
struct SeekTimer : runner::Outputs {
    runner::CoreRunner* core = nullptr;
    uint64_t target = 0;
    bool asked = false;
    Clock::time_point askedAt;
    double askedCpu = 0;
    Timing timing;

    void frame(uint64_t number, const pc::FrameView&) override {
        if (!asked || timing.wall >= 0 || number != target) return;
        timing.wall = std::chrono::duration<double>(Clock::now() - askedAt).count();
        timing.cpu = cpuSeconds() - askedCpu;
        core->requestStop();
    }
    void audio(const int16_t*, size_t) override {}
    void console(const char*, size_t) override {}
    void trace(uint64_t, const char*, const pc::TraceField*, size_t) override {}
    bool betweenFrames(pc::Time) override {
        if (!asked && core->frame() == 60) {
            asked = true;
            askedAt = Clock::now();
            askedCpu = cpuSeconds();
            core->seek(target);
        }
        return true;
    }
};

Timing timeSeek(uint64_t target) {
    runner::RunConfig config;
    config.gusBase = 0x220;
    config.pictureBlock = runner::packedPictureBlock();
    SeekTimer timer;
    timer.target = target;
    runner::CoreRunner core(config, timer);
    timer.core = &core;
    core.run();
    return timer.timing;
}

} // namespace

int main(int argc, char** argv) {
    const char* where = argc > 1 ? argv[1] : "native";
    const int repeats = 5;
    for (const uint64_t target : {883, 3799, 9000, 15741}) {
        std::vector<double> wall, cpu;
        for (int i = 0; i < repeats; ++i) {
            const Timing t = timeSeek(target);
            wall.push_back(t.wall);
            cpu.push_back(t.cpu);
        }
        std::sort(wall.begin(), wall.end());
        std::sort(cpu.begin(), cpu.end());
        if (wall.front() < 0) {
            std::printf("seek to frame %llu (%s): never reached\n",
                        static_cast<unsigned long long>(target), where);
            return 1;
        }
        // Under node the process clock is not there: it reads 0.
        char cpuText[32] = "";
        if (cpu.back() > 0)
            std::snprintf(cpuText, sizeof cpuText, " (%.1f ms CPU)", cpu[repeats / 2] * 1e3);
        std::printf("seek to frame %llu (%s), request to the frame with its sound: median "
                    "%.1f ms wall%s, worst %.1f ms wall of %d (target <= 100 ms native, 300 ms "
                    "in the page)\n",
                    static_cast<unsigned long long>(target), where, wall[repeats / 2] * 1e3,
                    cpuText, wall.back() * 1e3, repeats);
    }
    return 0;
}
