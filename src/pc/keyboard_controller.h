#pragma once
#include <array>
#include <cstddef>

#include "pc/irq_line.h"
#include "pc/port_bus.h"

namespace pc {

// The 8042's data side: each scan-code byte from the keyboard lands in port
// 0x60 and raises IRQ 1. The byte stays readable until the next one arrives;
// the next one waits until the current one has been read.
class KeyboardController : public PortDevice {
  public:
    static constexpr uint16_t kDataPort = 0x60;
    static constexpr uint16_t kStatusPort = 0x64;
    static constexpr int kIrq = 1;

    explicit KeyboardController(IrqLine& irq) : irq_(irq) {}

    // A byte from the keyboard. Returns false when the queue is full.
    bool receive(uint8_t byte);
    // Moves the next queued byte into the data port once the last one was read.
    void pump();
    uint8_t lastByte() const { return data_; }

    uint8_t in8(uint16_t port) override;
    void out8(uint16_t port, uint8_t value) override;

  private:
    IrqLine& irq_;
    std::array<uint8_t, 32> queue_{};
    size_t head_ = 0;
    size_t count_ = 0;
    uint8_t data_ = 0;
    bool full_ = false;
};

} // namespace pc
