/*
 * Provides the DOS extender's services on top of the Machine: a small selector table,
 * protected-mode handlers per IRQ, real-mode vectors in the low-memory vector table, and
 * forwarding of int 21h and int 10h to DOS and the BIOS. The constructor records the starting
 * handlers, real-mode vectors and interrupt mask. exit() puts all three back before it throws
 * ProgramExit.
 */
#include "pc/extender.h"

#include <cstring>

#include "pc/machine.h"

namespace pc {

namespace {

constexpr uint16_t kFirstSelector = 0x0100;
constexpr uint16_t kSelectorStep = 8;
// Where the extender keeps its real-mode stubs, one 16-byte slot per IRQ.
constexpr uint16_t kStubSegment = 0x1F00;

} // namespace

Extender::Extender(Machine& machine) : machine_(machine) {
    vectors_[0] = machine.bios().timerHandler();
    vectors_[1] = machine.bios().keyboardHandler();
    ownVectors_ = vectors_;
    // The BIOS's own real-mode entry points for the hardware interrupts.
    for (int irq = 0; irq < kIrqCount; ++irq) {
        // The segment goes in the high word and the offset in the low word: IRQ 3 gives offset
        // 0xFE00 + 3 × 0x10 = 0xFE30.
        const uint32_t vector = (0xF000u << 16) | uint32_t(0xFE00 + irq * 0x10);
        // vectorNumber maps IRQs 0-7 to vectors 8-15 and IRQs 8-15 to 0x70-0x77; each vector is 4
        // bytes at number × 4.
        machine.memory().write32(uint32_t(vectorNumber(irq)) * 4, vector);
        ownRealModeVectors_[irq] = vector;
    }
    ownMask_ = machine.pic().mask();
}

uint16_t Extender::allocateSelector() {
    // Selectors run 0x100, 0x108 and on to 0x138. After all 8 have been handed out, every further
    // call returns 0x138 again, so those calls share one base.
    const uint16_t index = selectorsAllocated_ < selectorBases_.size()
                               ? selectorsAllocated_++
                               : uint16_t(selectorBases_.size() - 1);
    return uint16_t(kFirstSelector + index * kSelectorStep);
}

void Extender::setSelectorBase(uint16_t selector, uint32_t linear) {
    const uint16_t index = uint16_t((selector - kFirstSelector) / kSelectorStep);
    if (index < selectorBases_.size()) selectorBases_[index] = linear;
}

uint32_t Extender::selectorBase(uint16_t selector) const {
    // The data selector has base 0; a selector outside the table also gives 0.
    if (selector == kDataSelector) return 0;
    const uint16_t index = uint16_t((selector - kFirstSelector) / kSelectorStep);
    return index < selectorBases_.size() ? selectorBases_[index] : 0;
}

uint32_t Extender::realModeVector(int irq) const {
    return machine_.memory().read32(uint32_t(vectorNumber(irq)) * 4);
}

uint32_t Extender::installRealModeCallback(int irq, InterruptHandler, uint8_t* buffer) {
    // Interrupts that arrive in real mode land in a stub that switches to the
    // same protected-mode handler. DOS and BIOS calls here take no virtual
    // time, so no interrupt ever arrives during one; the stub is bookkeeping.
    const uint32_t old = realModeVector(irq);
    std::memset(buffer, 0, kCallbackBufferSize);
    // The buffer keeps the replaced vector in its first four bytes; the rest is zeroed.
    std::memcpy(buffer, &old, sizeof old);
    // Stubs sit 16 bytes apart in kStubSegment, so IRQ 9's stub is at offset 0x90.
    const uint32_t stub = (uint32_t(kStubSegment) << 16) | uint32_t(irq * 0x10);
    machine_.memory().write32(uint32_t(vectorNumber(irq)) * 4, stub);
    return old;
}

void Extender::removeRealModeCallback(int irq, uint32_t oldVector) {
    machine_.memory().write32(uint32_t(vectorNumber(irq)) * 4, oldVector);
}

bool Extender::realModeInterrupt(uint8_t number, RealModeCall& regs) {
    if (number == 0x21) {
        machine_.dos().interrupt21(regs);
    } else if (number == 0x10) {
        machine_.bios().interrupt10(regs);
    } else {
        regs.setCarry(true);
    }
    // Any number other than 0x21 or 0x10 is reported as failed through carry.
    return regs.carry();
}

void Extender::disableInterrupts() {
    machine_.setInterruptFlag(false);
}

void Extender::enableInterrupts() {
    machine_.setInterruptFlag(true);
}

void Extender::trace(const char* event, std::initializer_list<TraceField> fields) {
    if (TraceSink* sink = machine_.traceSink()) sink->event(event, fields.begin(), fields.size());
}

void Extender::restoreOwnVectors() {
    vectors_ = ownVectors_;
    for (int irq = 0; irq < kIrqCount; ++irq)
        machine_.memory().write32(uint32_t(vectorNumber(irq)) * 4, ownRealModeVectors_[irq]);
    machine_.pic().setMask(ownMask_);
}

void Extender::exit(uint8_t code) {
    restoreOwnVectors();
    // The vectors are restored first, because the throw leaves this call for good.
    throw ProgramExit{code};
}

} // namespace pc
