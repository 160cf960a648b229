#pragma once
#include "pc/clock.h"
#include "pc/interval_timer_registers.h"
#include "pc/port_bus.h"

namespace pc {

// Counter 0 of the 8253 (ports 0x40, 0x43), the one that drives IRQ 0. Its
// output pulses every divisor input clocks; tick times are exact multiples of
// the divisor from the moment the count was loaded.
class IntervalTimer : public PortDevice {
  public:
    explicit IntervalTimer(const Clock& clock);

    Time nextTick() const { return nextTick_; }
    // The tick due at nextTick() has happened; schedule the one after it.
    void tickDone();
    uint32_t divisor() const { return divisor_; }
    uint8_t mode() const { return mode_; }

    uint8_t in8(uint16_t port) override;
    void out8(uint16_t port, uint8_t value) override;

  private:
    void load(uint32_t divisor, bool restart);

    const Clock& clock_;
    uint32_t divisor_ = interval_timer::kFullCount; // the BIOS's 18.2 Hz
    uint8_t mode_ = interval_timer::kSquareWave;
    uint8_t access_ = interval_timer::kLowThenHighByte;
    bool highNext_ = false;
    uint8_t lowByte_ = 0;
    bool restartOnLoad_ = false;
    Time origin_ = 0;
    uint64_t ticksSinceOrigin_ = 0;
    Time nextTick_ = 0;
};

} // namespace pc
