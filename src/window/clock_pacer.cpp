#include "window/clock_pacer.h"

#include <SDL.h>

namespace host {

namespace {

constexpr uint64_t kMicrosPerSecond = 1000000;
// Further behind than this (the host was suspended, say) the show does not
// race to catch up: it goes on from where it is.
constexpr uint64_t kMaxLagMicros = 250000;

uint64_t hostMicros() {
    const uint64_t ticks = SDL_GetPerformanceCounter();
    const uint64_t hz = SDL_GetPerformanceFrequency();
    return (ticks / hz) * kMicrosPerSecond + (ticks % hz) * kMicrosPerSecond / hz;
}

} // namespace

void ClockPacer::anchor(uint64_t host, uint64_t virtualMicros) {
    hostStart_ = host;
    virtualStart_ = virtualMicros;
    anchored_ = true;
}

void ClockPacer::pace(pc::Time now) {
    const uint64_t virtualMicros = pc::periodsIn(now, 1, kMicrosPerSecond);
    uint64_t host = hostMicros();
    if (!anchored_) {
        anchor(host, virtualMicros);
        return;
    }
    const uint64_t due = hostStart_ + (virtualMicros - virtualStart_);
    if (host > due + kMaxLagMicros) {
        anchor(host, virtualMicros);
        return;
    }
    while (host < due) {
        const uint64_t waitMillis = (due - host) / 1000;
        SDL_Delay(waitMillis > 0 ? static_cast<Uint32>(waitMillis) : 1);
        host = hostMicros();
    }
}

} // namespace host
