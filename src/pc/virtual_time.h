#pragma once
#include <cstdint>

namespace pc {

// Virtual time in units of 1 / (44,100 × 1,193,182) s: an output sample and a
// timer input clock are both whole numbers of units, so the card's samples and
// the timer's ticks never drift against each other.
using Time = uint64_t;

inline constexpr uint64_t kSampleRate = 44100;
inline constexpr uint64_t kTimerInputHz = 1193182;
inline constexpr Time kUnitsPerSecond = kSampleRate * kTimerInputHz;
inline constexpr Time kUnitsPerSample = kTimerInputHz;
inline constexpr Time kUnitsPerTimerClock = kSampleRate;

// floor(count × perCount / hz seconds) in units, without overflow for any
// count × perCount below 2^64 and hz below 2^27.
inline Time unitsFor(uint64_t count, uint64_t perCount, uint64_t hz) {
    const uint64_t cycles = count * perCount;
    return (cycles / hz) * kUnitsPerSecond + ((cycles % hz) * kUnitsPerSecond) / hz;
}

// floor(t / (perCount / hz seconds)): how many whole periods fit in t units.
inline uint64_t periodsIn(Time t, uint64_t perCount, uint64_t hz) {
    const uint64_t cycles =
        (t / kUnitsPerSecond) * hz + ((t % kUnitsPerSecond) * hz) / kUnitsPerSecond;
    uint64_t n = cycles / perCount;
    // The two floors above can leave n one short or one over: settle it exactly.
    while (unitsFor(n + 1, perCount, hz) <= t)
        ++n;
    while (n > 0 && unitsFor(n, perCount, hz) > t)
        --n;
    return n;
}

} // namespace pc
