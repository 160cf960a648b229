#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

#include "pc/machine.h"
#include "runner/picture_block.h"
#include "runner/show_executable.h"
#include "shipped_module.h"
#include "show/program.h"

namespace {

constexpr pc::Time kTickPeriod = 23863 * pc::kUnitsPerTimerClock;

// The whole show on a machine with a card at 0x220. When the music starts,
// the IRQ 0 vector gets a wrapper that logs the time of every tick; the run
// stops a few frames after the song has ended.
struct ShowWithCard : pc::FrameListener, pc::TraceSink, pc::ConsoleSink, pc::AudioSink {
    ShowWithCard() {
        pc::MachineConfig config;
        config.gusBase = 0x220;
        config.files = &executable;
        config.frames = this;
        config.trace = this;
        config.console = this;
        config.audio = this;
        machine = std::make_unique<pc::Machine>(config);
        program = std::make_unique<show::Program>(machine->extender(), machine->ports(),
                                                  machine->memory());
    }

    void onFrame(const pc::FrameView&) override {
        if (++frame == stopAt) machine->requestStop();
        if (frame == 1)
            firstFrameBlack =
                std::all_of(screen(), screen() + 320 * 204, [](uint8_t p) { return p == 0; });
    }
    void event(const char* name, const pc::TraceField* fields, size_t count) override {
        const std::string n = name;
        if (n == "music_start") {
            hooked = machine->clock().now;
            inner = machine->extender().interruptVector(0);
            machine->extender().setInterruptVector(0, {&tickEntry, this});
        } else if (n == "song_end") {
            songEnd = count == 1 ? fields[0].number : -1;
            songEndTime = machine->clock().now;
            stopAt = frame + 10;
        }
    }
    void write(const char* text, size_t length) override { console.append(text, length); }
    void writeAudio(const int16_t*, size_t frames) override { audioFrames += frames; }

    static void tickEntry(void* self) {
        auto& s = *static_cast<ShowWithCard*>(self);
        s.tickTimes.push_back(s.machine->clock().now);
        s.inner.entry(s.inner.context);
    }
    const uint8_t* screen() { return machine->memory().at(0xA0000); }

    runner::ShowExecutable executable{runner::packedPictureBlock()};
    std::unique_ptr<pc::Machine> machine;
    std::unique_ptr<show::Program> program;
    uint64_t frame = 0;
    uint64_t stopAt = 20000;
    bool firstFrameBlack = false;
    pc::InterruptHandler inner;
    pc::Time hooked = 0;
    std::vector<pc::Time> tickTimes;
    int64_t songEnd = 0;
    pc::Time songEndTime = 0;
    std::string console;
    uint64_t audioFrames = 0;
};

uint32_t rowsInSong(const std::vector<uint8_t>& m) {
    std::vector<uint32_t> rows;
    size_t at = 336;
    for (int p = 0; p < (m[70] | m[71] << 8); ++p) {
        rows.push_back(m[at + 5]);
        at += 9 + size_t(m[at + 7] | m[at + 8] << 8);
    }
    uint32_t total = 0;
    for (int pos = 0; pos < m[64]; ++pos)
        total += rows[m[80 + pos]];
    return total;
}

TEST(ShowWithMusic, TicksKeepExactTimeToTheEndOfTheSong) {
    ShowWithCard show;
    EXPECT_EQ(show.machine->run([&] { show.program->main(); }), 0);
    EXPECT_EQ(show.console, "Gravis Ultrasound at port 220h found.");
    EXPECT_TRUE(show.firstFrameBlack) << "with a card the no-card message stays away";

    // Three ticks a row; the last row's tick stops the song.
    const int64_t lastTick = 3 * int64_t(rowsInSong(testing_support::shippedModule()) - 1) + 1;
    EXPECT_EQ(show.songEnd, lastTick);
    EXPECT_EQ(show.songEndTime, show.hooked + uint64_t(lastTick) * kTickPeriod);
    ASSERT_GT(show.tickTimes.size(), size_t(lastTick));
    for (size_t k = 1; k <= show.tickTimes.size(); ++k)
        ASSERT_EQ(show.tickTimes[k - 1], show.hooked + k * kTickPeriod) << "tick " << k;

    // The shutdown reset leaves every voice stopped, and the sound reaches the end.
    for (int v = 0; v < 32; ++v)
        EXPECT_FALSE(show.machine->gf1()->voice(v).running()) << v;
    show.machine->gf1()->renderUpTo(show.machine->clock().now);
    EXPECT_EQ(show.audioFrames,
              (show.machine->clock().now + pc::kUnitsPerSample - 1) / pc::kUnitsPerSample);
}

} // namespace
