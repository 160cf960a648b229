#pragma once
#include "pc/port_bus.h"

namespace pc {

// The master 8259 at ports 0x20/0x21, fully nested: an IRQ in service holds
// back itself and every IRQ of lower priority until its end-of-interrupt.
class InterruptController : public PortDevice {
  public:
    static constexpr uint16_t kCommandPort = 0x20;
    static constexpr uint16_t kMaskPort = 0x21;
    static constexpr uint8_t kEndOfInterrupt = 0x20;

    void request(int irq) { requested_ |= uint8_t(1u << irq); }
    // The IRQ the CPU would take now, marked in service, or -1.
    int acknowledge();
    bool inService(int irq) const { return (inService_ >> irq) & 1u; }
    bool pending(int irq) const { return (requested_ >> irq) & 1u; }
    uint8_t mask() const { return mask_; }
    void setMask(uint8_t m) { mask_ = m; }

    uint8_t in8(uint16_t port) override;
    void out8(uint16_t port, uint8_t value) override;

  private:
    uint8_t requested_ = 0;
    uint8_t inService_ = 0;
    uint8_t mask_ = 0;
};

} // namespace pc
