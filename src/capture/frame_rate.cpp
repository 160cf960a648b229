/*
 * Exact rate fractions and rounded millisecond times, computed in integers so that long runs do
 * not drift.
 */
#include "capture/frame_rate.h"

#include <numeric>

namespace host {

FrameRate frameRateOf(const pc::Vga::Timing& timing) {
    const uint64_t num = timing.dotClockHz;
    const uint64_t den = uint64_t(timing.dotsPerLine) * timing.totalLines;
    const uint64_t common = std::gcd(num, den);
    return {static_cast<uint32_t>(num / common), static_cast<uint32_t>(den / common)};
}

uint64_t millisecondsAt(uint64_t frames, FrameRate rate) {
    return (frames * 2000 * rate.den + rate.num) / (2 * uint64_t{rate.num});
}

} // namespace host
