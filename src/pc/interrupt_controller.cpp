/*
 * Runs the 8259's acknowledge cycle and its two ports: acknowledge() moves a request into service,
 * and an end-of-interrupt written to the command port takes it out again.
 */
#include "pc/interrupt_controller.h"

namespace pc {

int InterruptController::acknowledge() {
    for (int irq = 0; irq < 8; ++irq) {
        if (inService(irq)) return -1; // this and everything below it waits
        const uint8_t bit = uint8_t(1u << irq);
        // Lower numbers come first: with IRQ 1 and IRQ 3 both requested and unmasked, IRQ 1 goes
        // into service.
        if ((requested_ & bit) && !(mask_ & bit)) {
            requested_ &= uint8_t(~bit);
            inService_ |= bit;
            return irq;
        }
    }
    return -1;
}

uint8_t InterruptController::in8(uint16_t port) {
    // Any port other than the mask port reads back the in-service bits.
    return port == kMaskPort ? mask_ : inService_;
}

void InterruptController::out8(uint16_t port, uint8_t value) {
    if (port == kMaskPort) {
        mask_ = value;
        return;
    }
    if (value == kEndOfInterrupt) { // non-specific: the highest IRQ in service ends
        for (int irq = 0; irq < 8; ++irq) {
            if (inService(irq)) {
                inService_ &= uint8_t(~(1u << irq));
                break;
            }
        }
    }
}

} // namespace pc
