/*
 * Tests Music::musicInit and musicStop on the emulated machine through the port log. Init must
 * detect the card, print its announcement and upload the samples. Only then does it program the
 * timer to divisor 23863 and install the sequencer's handler on vector 0, keeping the old one.
 * Stop must restore both vectors and slow the timer before any voice is reset. Tick timing is
 * measured on the emulated clock, and a run without a card must change nothing and touch no port.
 */
#include <algorithm>
#include <gtest/gtest.h>

#include "music_rig.h"

using pc::PortAccess;
using testing_support::Cell;
using testing_support::ModuleContent;
using testing_support::MusicRig;
using testing_support::Pattern;
using testing_support::Row;
using testing_support::Sample;

namespace {

// One timer period in clock units; 150 of them make the three seconds of the timing test.
constexpr pc::Time kTickPeriod = 23863 * pc::kUnitsPerTimerClock;

// One pattern of 64 rows with notes on channels 0 and 2, and one looping sample of 500 points.
std::vector<uint8_t> tune() {
    ModuleContent content;
    content.patterns = {Pattern(64, Row{Cell{49, 1}, Cell{}, Cell{61, 1}})};
    content.instruments = {Sample{std::vector<int8_t>(500, 20), 100, 400, true}};
    return testing_support::buildModule(content);
}

size_t countOut(const std::vector<PortAccess>& log, uint16_t port) {
    return static_cast<size_t>(std::count_if(log.begin(), log.end(), [&](const PortAccess& a) {
        return a.kind == PortAccess::Out && a.port == port;
    }));
}

TEST(MusicInit, AnnouncesTheCardBeforeUploadingAndHooksTheTimerLast) {
    MusicRig rig;
    const pc::InterruptHandler bios = rig.machine->extender().interruptVector(0);
    const uint32_t biosRealMode = rig.machine->extender().realModeVector(0);
    std::vector<uint8_t> module = tune();
    rig.startLog();
    ASSERT_TRUE(rig.music->musicInit(module.data()));

    // consoleAtPortAccess holds the log size at each console write, so before is the port traffic
    // up to the message.
    ASSERT_EQ(rig.consoleAtPortAccess.size(), 1u);
    const std::vector<PortAccess> before(rig.log.begin(),
                                         rig.log.begin() + long(rig.consoleAtPortAccess[0]));
    EXPECT_EQ(countOut(before, 0x327), 1u) << "only detection's test byte precedes the message";
    // After the message, each of the sample's 500 points is one more write to 0x327.
    EXPECT_EQ(countOut(rig.log, 0x327), 1u + 500u);

    // The last three writes program the timer: 0x34 selects counter 0, low byte then high byte,
    // mode 2. The values 0x37 then 0x5D give 0x5D37 = 23863.
    const std::vector<PortAccess> timer = {{PortAccess::Out, 8, 0x43, 0x34},
                                           {PortAccess::Out, 8, 0x40, 0x37},
                                           {PortAccess::Out, 8, 0x40, 0x5D}};
    EXPECT_TRUE(std::equal(timer.begin(), timer.end(), rig.log.end() - 3));
    EXPECT_EQ(rig.machine->timer().divisor(), 23863u);
    EXPECT_EQ(rig.machine->timer().mode(), 2);
    const pc::InterruptHandler tick{&music::Sequencer::interruptEntry, &rig.sequencer()};
    EXPECT_EQ(rig.machine->extender().interruptVector(0), tick);
    // The earlier handler and real-mode vector are kept for musicStop to restore.
    EXPECT_EQ(rig.music->timerHook().state().oldHandler, bios);
    EXPECT_EQ(rig.music->timerHook().state().oldRealModeVector, biosRealMode);
    EXPECT_NE(rig.machine->extender().realModeVector(0), biosRealMode);
    ASSERT_FALSE(rig.events.empty());
    EXPECT_EQ(rig.events.back().name, "music_start");
}

// A handler around the sequencer's, logging when each tick runs.
struct TickClock {
    pc::Machine* machine;
    pc::InterruptHandler inner;
    std::vector<pc::Time> times;
    // Records the time, then forwards to the wrapped handler so the sequencer still runs.
    static void entry(void* self) {
        auto& c = *static_cast<TickClock*>(self);
        c.times.push_back(c.machine->clock().now);
        c.inner.entry(c.inner.context);
    }
};

TEST(MusicInit, TickKRunsAtKTimesTheDivisorAfterTheHook) {
    MusicRig rig;
    rig.machine->spinUntil(12345678901); // the hook at no particular moment
    const pc::Time hooked = rig.machine->clock().now;
    std::vector<uint8_t> module = tune();
    ASSERT_TRUE(rig.music->musicInit(module.data()));
    TickClock ticks{rig.machine.get(), rig.machine->extender().interruptVector(0), {}};
    // Installed after musicInit, so it wraps the sequencer's handler.
    rig.machine->extender().setInterruptVector(0, {&TickClock::entry, &ticks});
    rig.machine->spinUntil(hooked + 3 * pc::kUnitsPerSecond);

    ASSERT_EQ(ticks.times.size(), 150u);
    for (size_t k = 1; k <= ticks.times.size(); ++k)
        ASSERT_EQ(ticks.times[k - 1], hooked + k * kTickPeriod) << "tick " << k;
    // 150 ticks at three per row give 50 rows.
    EXPECT_EQ(rig.sequencer().player.row, 50) << "a row every third tick";
}

TEST(MusicStop, UnhooksTheTimerBeforeResettingTheCard) {
    MusicRig rig;
    const pc::InterruptHandler bios = rig.machine->extender().interruptVector(0);
    const uint32_t biosRealMode = rig.machine->extender().realModeVector(0);
    std::vector<uint8_t> module = tune();
    ASSERT_TRUE(rig.music->musicInit(module.data()));
    rig.machine->spinUntil(pc::kUnitsPerSecond);
    ASSERT_TRUE(rig.card().voice(0).running());

    rig.startLog();
    rig.music->musicStop();
    // 0xFF written twice reloads the divisor as 0xFFFF, low byte then high byte.
    const std::vector<PortAccess> slowDown = {{PortAccess::Out, 8, 0x40, 0xFF},
                                              {PortAccess::Out, 8, 0x40, 0xFF}};
    ASSERT_GE(rig.log.size(), 2u);
    EXPECT_TRUE(std::equal(slowDown.begin(), slowDown.end(), rig.log.begin()))
        << "nothing reaches the card before the timer is unhooked";
    EXPECT_EQ(rig.machine->extender().interruptVector(0), bios);
    EXPECT_EQ(rig.machine->extender().realModeVector(0), biosRealMode);
    rig.machine->timer().tickDone(); // the running period ends; the new count takes over
    EXPECT_EQ(rig.machine->timer().divisor(), 0xFFFFu);
    // Every one of the 32 voices must be stopped.
    for (int v = 0; v < 32; ++v)
        EXPECT_FALSE(rig.card().voice(v).running()) << v;
}

TEST(MusicInit, WithoutACardBuildsNothingAndStopTouchesNoPort) {
    // No card at any port.
    MusicRig rig(std::nullopt);
    const pc::InterruptHandler bios = rig.machine->extender().interruptVector(0);
    std::vector<uint8_t> module = tune();
    const std::vector<uint8_t> original = module;
    EXPECT_FALSE(rig.music->musicInit(module.data()));
    EXPECT_EQ(rig.console, "");
    EXPECT_EQ(rig.machine->extender().interruptVector(0), bios);
    EXPECT_EQ(rig.find("music_start"), nullptr);
    // Nothing was loaded: the tables, the card address and the frequency table stay zero.
    EXPECT_EQ(rig.music->loader().PatternTable[0], nullptr);
    EXPECT_EQ(rig.music->loader().SampleTable[0], nullptr);
    EXPECT_EQ(rig.music->loader().nextCardAddress, 0u);
    EXPECT_EQ(rig.music->driver().FrequencyTable[0], 0);
    // The module is unchanged byte for byte, so no card address was written into it.
    EXPECT_EQ(module, original);

    rig.startLog();
    rig.music->musicStop();
    // musicStop after a failed init leaves the ports alone.
    EXPECT_TRUE(rig.log.empty());
}

} // namespace
