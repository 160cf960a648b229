/*
 * Tests of how the emulated PC raises and delivers hardware interrupts. A Recorder is installed as
 * the handler for an interrupt vector. It notes the clock time of each call and, unless told not
 * to, acknowledges the master interrupt controller, so each test can count deliveries and see when
 * they happened. Other tests drive the interval timer and the keyboard controller directly, to
 * check when a new count takes over and when the next keyboard byte appears.
 */
#include <gtest/gtest.h>
#include <vector>

#include "pc/machine.h"

namespace {

// Handler state reached through the opaque self pointer; times gets the clock's now at each entry,
// so its size is the delivery count.
struct Recorder {
    pc::Machine* machine;
    std::vector<pc::Time> times;
    bool sendEoi = true;
    static void entry(void* self) {
        auto& r = *static_cast<Recorder*>(self);
        r.times.push_back(r.machine->clock().now);
        // Writing 0x20 to port 0x20 is the end-of-interrupt command; without it the IRQ stays in
        // service and later requests stay pending.
        if (r.sendEoi) r.machine->ports().out8(0x20, 0x20);
    }
};

TEST(Interrupts, TimerTicksLandOnTheDivisorGridWhileTheProgramSpins) {
    pc::Machine machine{pc::MachineConfig{}};
    Recorder r{&machine, {}};
    machine.extender().setInterruptVector(0, {&Recorder::entry, &r});
    // Control byte 0x34, then the count low byte first: 0x5D37 = 23863 timer clocks a tick, so one
    // second holds exactly 50 ticks, the k-th at (k+1)·23863 clocks.
    machine.ports().out8(0x43, 0x34);
    machine.ports().out8(0x40, 0x37);
    machine.ports().out8(0x40, 0x5D);
    machine.spinUntil(pc::kUnitsPerSecond); // one second
    ASSERT_EQ(r.times.size(), 50u);
    for (size_t k = 0; k < r.times.size(); ++k)
        EXPECT_EQ(r.times[k], (k + 1) * 23863 * pc::kUnitsPerTimerClock) << k;
}

TEST(Interrupts, AnIrqIsNotDeliveredAgainBeforeItsEndOfInterrupt) {
    pc::Machine machine{pc::MachineConfig{}};
    Recorder r{&machine, {}, false};
    machine.extender().setInterruptVector(0, {&Recorder::entry, &r});
    machine.spinUntil(pc::kUnitsPerSecond);
    // With no EOI the first timer tick is the only delivery in a whole second; the EOI below lets
    // exactly one more through by the second second.
    EXPECT_EQ(r.times.size(), 1u);
    machine.ports().out8(0x20, 0x20);
    machine.spinUntil(2 * pc::kUnitsPerSecond);
    EXPECT_EQ(r.times.size(), 2u);
}

TEST(Interrupts, AnUnservedTimerHoldsBackTheKeyboard) {
    pc::Machine machine{pc::MachineConfig{}};
    Recorder timer{&machine, {}, false};
    Recorder keyboard{&machine, {}, true};
    machine.extender().setInterruptVector(0, {&Recorder::entry, &timer});
    machine.extender().setInterruptVector(1, {&Recorder::entry, &keyboard});
    machine.spinUntil(pc::kUnitsPerSecond / 10);
    machine.extender().enableInterrupts();
    // The key arrives while the timer's IRQ is still in service and unacknowledged, so it stays
    // pending even with interrupts enabled; it is delivered within the enableInterrupts call that
    // follows the EOI.
    machine.keyboard().receive(0x1E);
    EXPECT_TRUE(keyboard.times.empty());
    machine.ports().out8(0x20, 0x20);
    machine.extender().enableInterrupts();
    EXPECT_EQ(keyboard.times.size(), 1u);
}

TEST(Interrupts, DisabledInterruptsWaitForEnable) {
    pc::Machine machine{pc::MachineConfig{}};
    Recorder keyboard{&machine, {}, true};
    machine.extender().setInterruptVector(1, {&Recorder::entry, &keyboard});
    // Interrupts are still disabled here, so the byte is held and the handler runs only inside
    // enableInterrupts.
    machine.keyboard().receive(0x1E);
    EXPECT_TRUE(keyboard.times.empty());
    machine.extender().enableInterrupts();
    EXPECT_EQ(keyboard.times.size(), 1u);
}

TEST(IntervalTimer, CountWrittenAloneTakesOverAtTheEndOfThePeriod) {
    pc::Clock clock;
    pc::IntervalTimer pit(clock);
    pit.out8(0x43, 0x34);
    pit.out8(0x40, 0x37);
    pit.out8(0x40, 0x5D);
    // A count written while a period runs leaves the pending tick alone; it only sets the length
    // of the period after tickDone.
    const pc::Time first = pit.nextTick();
    pit.out8(0x40, 0xFF);
    pit.out8(0x40, 0xFF);
    EXPECT_EQ(pit.nextTick(), first);
    pit.tickDone();
    EXPECT_EQ(pit.nextTick(), first + 0xFFFF * pc::kUnitsPerTimerClock);
}

TEST(KeyboardController, NextByteWaitsUntilTheLastWasRead) {
    pc::Machine machine{pc::MachineConfig{}};
    machine.keyboard().receive(0x01); // no handler runs: interrupts are off
    machine.keyboard().receive(0x81);
    EXPECT_EQ(machine.ports().in8(0x60), 0x01);
    // Reading port 0x60 does not consume the byte, so 0x81 stays queued until pump moves it into
    // the port.
    EXPECT_EQ(machine.ports().in8(0x60), 0x01) << "the byte stays in the port";
    machine.keyboard().pump();
    EXPECT_EQ(machine.ports().in8(0x60), 0x81);
}

} // namespace
