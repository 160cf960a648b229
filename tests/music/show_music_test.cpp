#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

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
        program = std::make_unique<show::Program>(
            services::ExtenderServices{machine->extender(), machine->ports(), machine->memory()});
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
        } else if (n == "sound_effect") {
            effectTimes.push_back(machine->clock().now);
        } else if (n == "song_end") {
            songEnd = count == 1 ? fields[0].number : -1;
            songEndTime = machine->clock().now;
            stopAt = frame + 10;
        }
    }
    void write(const char* text, size_t length) override { console.append(text, length); }
    void writeAudio(const int16_t* frames, size_t count) override {
        audioFrames += count;
        if (keepAudio) audio.insert(audio.end(), frames, frames + 2 * count);
    }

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
    std::vector<pc::Time> effectTimes;
    std::string console;
    uint64_t audioFrames = 0;
    bool keepAudio = false;
    std::vector<int16_t> audio; // interleaved stereo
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

// The larger of the two sides' steps from output frame i - 1 to frame i.
int stepAt(const std::vector<int16_t>& audio, size_t i) {
    const int left = std::abs(audio[2 * i] - audio[2 * i - 2]);
    const int right = std::abs(audio[2 * i + 1] - audio[2 * i - 1]);
    return std::max(left, right);
}

// A note that cuts a ringing one, or a sample that starts far from zero,
// makes the output jump at the row tick that starts it: an audible click.
// No row tick may step the output more than three times harder than the
// largest step of the 300 frames around it. The sound effects' own starts
// are left out.
TEST(ShowWithMusic, RowTicksStepTheOutputNoHarderThanTheSoundAround) {
    ShowWithCard show;
    show.keepAudio = true;
    ASSERT_EQ(show.machine->run([&] { show.program->main(); }), 0);
    show.machine->gf1()->renderUpTo(show.machine->clock().now);
    const std::vector<int16_t>& audio = show.audio;
    const size_t frames = audio.size() / 2;
    const size_t around = 150;

    int clicks = 0;
    for (size_t k = 0; k < size_t(show.songEnd); k += 3) {
        const pc::Time t = show.tickTimes[k];
        const size_t at = size_t((t + pc::kUnitsPerSample - 1) / pc::kUnitsPerSample);
        if (at < around + 1 || at + around >= frames) continue;
        const bool effectNear =
            std::any_of(show.effectTimes.begin(), show.effectTimes.end(), [&](pc::Time e) {
                const pc::Time gap = e > t ? e - t : t - e;
                return gap < 2 * around * pc::kUnitsPerSample;
            });
        if (effectNear) continue;
        int step = 0, surrounding = 1;
        for (size_t i = at - around; i <= at + around; ++i) {
            if (i + 2 < at || i > at + 2)
                surrounding = std::max(surrounding, stepAt(audio, i));
            else if (i + 1 >= at && i <= at + 1)
                step = std::max(step, stepAt(audio, i));
        }
        if (step > 3 * surrounding && ++clicks <= 5)
            ADD_FAILURE() << "row tick " << k / 3 << " at " << double(at) / 44100.0 << " s steps "
                          << step << ", the sound around " << surrounding;
    }
    EXPECT_EQ(clicks, 0);
}

} // namespace
