/*
 * Queues keyboard bytes in a 32-slot ring and moves them one at a time into the data port, raising
 * IRQ 1 for each.
 */
#include "pc/keyboard_controller.h"

namespace pc {

bool KeyboardController::receive(uint8_t byte) {
    if (count_ == queue_.size()) return false;
    queue_[(head_ + count_) % queue_.size()] = byte;
    ++count_;
    pump();
    return true;
}

void KeyboardController::pump() {
    if (full_ || count_ == 0) return;
    data_ = queue_[head_];
    head_ = (head_ + 1) % queue_.size();
    --count_;
    full_ = true;
    irq_.raiseIrq(kIrq);
}

uint8_t KeyboardController::in8(uint16_t port) {
    if (port == kStatusPort) return full_ ? 0x01 : 0x00;
    // Reading any port but status empties the data port, so the next pump() can deliver.
    full_ = false;
    return data_;
}

void KeyboardController::out8(uint16_t, uint8_t) {}

} // namespace pc
