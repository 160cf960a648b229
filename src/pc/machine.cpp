/*
 * Wires the devices onto the port bus and routes interrupts. A device's IRQ goes to the 8259, and
 * deliverInterrupts() runs the extender's handler for each IRQ the 8259 grants, but only while the
 * interrupt flag is set or the machine is inside spinUntil() or retraceSeen(). spinUntil() moves
 * the clock from tick to tick, so each timer interrupt runs at its own due time.
 */
#include "pc/machine.h"

#include "pc/interval_timer_registers.h"
#include "pc/vga_registers.h"

namespace pc {

Machine::Machine(const MachineConfig& config)
    : timer_(clock_), keyboard_(*this), vga_(clock_, *this, memory_), bios_(memory_, ports_, vga_),
      dos_(memory_, config.console, config.files, config.trace), extender_(*this),
      frames_(config.frames), trace_(config.trace) {
    ports_.attach(InterruptController::kCommandPort, 2, &pic_);
    ports_.attach(interval_timer::kCounter0Port, 1, &timer_);
    ports_.attach(interval_timer::kControlWordPort, 1, &timer_);
    ports_.attach(KeyboardController::kDataPort, 1, &keyboard_);
    ports_.attach(KeyboardController::kStatusPort, 1, &keyboard_);
    ports_.attach(vga::kAttributeController, vga::kPortCount, &vga_);
    if (config.gusBase) {
        gf1_ = std::make_unique<Gf1>(clock_, *config.gusBase, config.audio);
        gf1_->attach(ports_);
    }
}

void Machine::setInterruptFlag(bool enabled) {
    interruptFlag_ = enabled;
    if (enabled) deliverInterrupts();
}

void Machine::raiseIrq(int irq) {
    pic_.request(irq);
    deliverInterrupts();
}

void Machine::deliverInterrupts() {
    // A handler that raises an IRQ or sets the interrupt flag calls back in here; the guard leaves
    // that IRQ to the loop already running.
    if (delivering_ || (!interruptFlag_ && !waiting_)) return;
    delivering_ = true;
    for (int irq = pic_.acknowledge(); irq >= 0; irq = pic_.acknowledge()) {
        const InterruptHandler handler = extender_.interruptVector(irq);
        if (handler.entry) handler.entry(handler.context);
        // If the handler read the data port, the next queued scan code moves in now, and the same
        // loop serves its IRQ 1.
        keyboard_.pump();
    }
    delivering_ = false;
}

void Machine::spinUntil(Time t) {
    waiting_ = true;
    // Every tick due at or before t fires, and the clock is set to that tick's own time while its
    // handler runs.
    while (timer_.nextTick() <= t) {
        clock_.now = timer_.nextTick();
        timer_.tickDone();
        raiseIrq(0);
    }
    clock_.now = t;
    waiting_ = false;
}

void Machine::retraceSeen() {
    waiting_ = true;
    if (frames_) frames_->onFrame(vga_.frameView());
    deliverInterrupts();
    waiting_ = false;
    // One stop only: the program's shutdown runs to its end even if the
    // runner keeps asking.
    if (stopRequested_ && !stopDelivered_) {
        stopDelivered_ = true;
        throw StopRequested{};
    }
}

} // namespace pc
