#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#include "runner/core_runner.h"
#include "support/run_command.h"

namespace {

// Records what a stop must leave behind: the events, and whether interrupts
// were on when the show traced its stop.
struct StopWatch : runner::Outputs {
    runner::CoreRunner* core = nullptr;
    std::vector<std::string> events;
    uint64_t stoppedAt = 0;
    bool interruptsOnAtStop = false;

    void frame(uint64_t, const pc::FrameView&) override {}
    void audio(const int16_t*, size_t) override {}
    void console(const char*, size_t) override {}
    void trace(uint64_t frame, const char* name, const pc::TraceField*, size_t) override {
        events.emplace_back(name);
        if (events.back() == "stopped") {
            stoppedAt = frame;
            interruptsOnAtStop = core->machine().interruptFlag();
        }
    }
};

class StopAtFrame : public ::testing::TestWithParam<uint64_t> {};

// Start-up, the opening's set-up and its first and last frames, the change of
// scene and the show's last frame.
INSTANTIATE_TEST_SUITE_P(Frames, StopAtFrame,
                         ::testing::Values(1, 400, 881, 882, 883, 3799, 3800, 15740));

TEST_P(StopAtFrame, RunsTheNormalShutdownWithInterruptsOn) {
    for (const bool card : {false, true}) {
        SCOPED_TRACE(card ? "with a card" : "without a card");
        StopWatch watch;
        runner::RunConfig config;
        if (card) config.gusBase = 0x220;
        config.stopAfter = GetParam();
        runner::CoreRunner core(config, watch);
        watch.core = &core;
        pc::Extender& extender = core.machine().extender();
        const pc::InterruptHandler keyboardBefore = extender.interruptVector(1);
        const pc::InterruptHandler timerBefore = extender.interruptVector(0);

        ASSERT_EQ(core.run(), 0);
        EXPECT_EQ(watch.stoppedAt, GetParam());
        EXPECT_TRUE(watch.interruptsOnAtStop);
        ASSERT_GE(watch.events.size(), 2u);
        EXPECT_EQ(watch.events.back(), "exit");
        EXPECT_EQ(watch.events[watch.events.size() - 2], "stopped");
        EXPECT_EQ(extender.interruptVector(1).entry, keyboardBefore.entry) << "keyboard unhooked";
        EXPECT_EQ(extender.interruptVector(0).entry, timerBefore.entry) << "timer unhooked";
        EXPECT_FALSE(core.machine().vga().graphicsMode()) << "back in text mode";
    }
}

// The same through the program, where an escaped stop would end in terminate().
TEST(StopFromTheCommandLine, ExitsZeroFromStartUpOn) {
    for (const char* frames : {"1", "881", "15740"}) {
        const testing_support::CommandResult r = testing_support::runIn(
            ".", SARVOK_BINARY, std::string("--headless --no-sound --stop-after ") + frames);
        EXPECT_EQ(r.code, 0) << frames << ": " << r.output;
        EXPECT_EQ(r.output.find("terminate"), std::string::npos) << r.output;
    }
}

} // namespace

namespace {

TEST(StopFromASignal, TermAndIntEndThroughTheShutdownWithTheShellsExitCode) {
    const std::string dir = ::testing::TempDir();
    for (const auto& [signal, code] : {std::pair{"TERM", "code=143"}, {"INT", "code=130"}}) {
        const std::string trace = dir + "/sarvok-signal-" + signal + ".jsonl";
        const std::string script = dir + "/sarvok-signal-" + signal + ".sh";
        const std::string wav = dir + "/sarvok-signal-" + signal + ".wav";
        // The whole show runs headless in well under a second without a card;
        // with one and its sound written it takes longer, time enough for a
        // signal sent as soon as the trace's temporary file exists (the
        // program has started by then). The watchdog ends it the hard way if
        // the signal does not. (env undoes the SIGINT a background job ignores.)
        std::FILE* f = std::fopen(script.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fprintf(f,
                     "env --default-signal '%s' --headless --wav '%s' --trace '%s' & pid=$!\n"
                     "(sleep 20; kill -9 $pid) >/dev/null 2>&1 & watchdog=$!\n"
                     "for i in $(seq 200); do set -- '%s'/.sarvok-signal-%s.jsonl.*;"
                     " [ -e \"$1\" ] && break; sleep 0.05; done\n"
                     "kill -%s $pid; wait $pid; echo code=$?\n"
                     "kill $watchdog 2>/dev/null; tail -n 2 '%s'\n",
                     SARVOK_BINARY, wav.c_str(), trace.c_str(), dir.c_str(), signal, signal,
                     trace.c_str());
        std::fclose(f);
        const testing_support::CommandResult r = testing_support::runIn(dir, "sh", script);
        EXPECT_NE(r.output.find(code), std::string::npos) << signal << ": " << r.output;
        EXPECT_NE(r.output.find("\"event\":\"stopped\""), std::string::npos) << r.output;
        std::remove(trace.c_str());
        std::remove(wav.c_str());
        std::remove(script.c_str());
    }
}

} // namespace
