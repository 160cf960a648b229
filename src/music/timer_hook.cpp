#include "music/timer_hook.h"

#include "services/ports.h"

namespace music {

namespace {

constexpr int kTimerIrq = 0;
constexpr uint8_t kCounter0LowHighRateGenerator = 0x34;
constexpr uint16_t kDivisor = 0x5D37; // 1,193,182 / 23,863: 50.0013 ticks a second

} // namespace

void TimerHook::installTimer() {
    state_.oldHandler = ext_.interruptVector(kTimerIrq);
    ext_.setInterruptVector(kTimerIrq, tick_);
    // Ticks that come while DOS or the BIOS runs reach the same handler.
    state_.oldRealModeVector =
        ext_.installRealModeCallback(kTimerIrq, tick_, state_.callbackBuffer);
    ext_.outb(services::kTimerCommand, kCounter0LowHighRateGenerator);
    ext_.outb(services::kTimerCounter0, static_cast<uint8_t>(kDivisor));
    ext_.outb(services::kTimerCounter0, static_cast<uint8_t>(kDivisor >> 8));
    ext_.trace("music_start");
}

void TimerHook::removeTimer() {
    ext_.removeRealModeCallback(kTimerIrq, state_.oldRealModeVector);
    ext_.setInterruptVector(kTimerIrq, state_.oldHandler);
    // Divisor 0xFFFF, about 18.2 ticks a second: close to where the BIOS had it.
    ext_.outb(services::kTimerCounter0, 0xFF);
    ext_.outb(services::kTimerCounter0, 0xFF);
}

} // namespace music
