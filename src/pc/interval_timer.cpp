#include "pc/interval_timer.h"

namespace pc {

using namespace interval_timer;

IntervalTimer::IntervalTimer(const Clock& clock) : clock_(clock) {
    nextTick_ = Time(divisor_) * kUnitsPerTimerClock;
}

void IntervalTimer::tickDone() {
    ++ticksSinceOrigin_;
    nextTick_ = origin_ + (ticksSinceOrigin_ + 1) * divisor_ * kUnitsPerTimerClock;
}

void IntervalTimer::load(uint32_t divisor, bool restart) {
    // A count written after a command byte starts a new period now; one written
    // alone (mode 2) takes over when the running period ends.
    origin_ = restart ? clock_.now : nextTick_ - Time(divisor) * kUnitsPerTimerClock;
    divisor_ = divisor;
    ticksSinceOrigin_ = 0;
    nextTick_ = origin_ + Time(divisor_) * kUnitsPerTimerClock;
}

uint8_t IntervalTimer::in8(uint16_t) {
    return 0;
}

void IntervalTimer::out8(uint16_t port, uint8_t value) {
    if (port == kControlWordPort) {
        if ((value >> kSelectCounterShift) != 0) return; // only counter 0 is modelled
        const uint8_t access = (value >> kReadWriteShift) & kReadWriteMask;
        if (access == kLatchCount) return; // nothing to read back here
        access_ = access;
        mode_ = (value >> kModeShift) & kModeMask;
        highNext_ = false;
        restartOnLoad_ = true;
        return;
    }
    if (port != kCounter0Port) return;
    uint32_t count;
    if (access_ == kLowThenHighByte && !highNext_) {
        lowByte_ = value;
        highNext_ = true;
        return;
    }
    if (access_ == kLowThenHighByte) {
        count = uint32_t(lowByte_) | (uint32_t(value) << 8);
        highNext_ = false;
    } else if (access_ == kLowByteOnly) {
        count = value;
    } else {
        count = uint32_t(value) << 8;
    }
    load(count == 0 ? kFullCount : count, restartOnLoad_);
    restartOnLoad_ = false;
}

} // namespace pc
