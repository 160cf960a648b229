#pragma once
#include <cstdint>
#include <initializer_list>

#include "pc/extender.h"
#include "pc/linear_memory.h"
#include "pc/port_bus.h"
#include "pc/real_mode_call.h"

// The base of the show: what every part of it uses to reach the machine. The
// only door from the show to src/pc.
namespace services {

using pc::InterruptHandler;
using pc::RealModeCall;
using pc::realModeOffset;
using pc::realModeSegment;
using pc::StopRequested;
using pc::TraceField;

// The VGA's graphics window in linear memory.
inline constexpr uint32_t kVgaWindow = pc::LinearMemory::kVgaWindow;

// Everything the show may touch of the machine: the extender's services, the
// I/O ports and the flat memory — what a protected-mode DOS program has.
class ExtenderServices {
  public:
    // The bytes a real-mode callback needs of its caller's memory.
    static constexpr uint32_t kCallbackBufferSize = pc::Extender::kCallbackBufferSize;

    ExtenderServices(pc::Extender& extender, pc::PortBus& ports, pc::LinearMemory& memory)
        : extender_(extender), ports_(ports), memory_(memory) {}

    uint16_t allocateSelector() { return extender_.allocateSelector(); }
    void setSelectorBase(uint16_t selector, uint32_t linear) {
        extender_.setSelectorBase(selector, linear);
    }
    // A pointer through a selector: its base plus the offset.
    uint8_t* pointer(uint16_t selector, uint32_t offset = 0) {
        return memory_.at(extender_.selectorBase(selector) + offset);
    }

    InterruptHandler interruptVector(int irq) const { return extender_.interruptVector(irq); }
    void setInterruptVector(int irq, InterruptHandler h) { extender_.setInterruptVector(irq, h); }
    uint32_t installRealModeCallback(int irq, InterruptHandler h, uint8_t* buffer) {
        return extender_.installRealModeCallback(irq, h, buffer);
    }
    void removeRealModeCallback(int irq, uint32_t oldVector) {
        extender_.removeRealModeCallback(irq, oldVector);
    }
    bool realModeInterrupt(uint8_t number, RealModeCall& regs) {
        return extender_.realModeInterrupt(number, regs);
    }
    uint32_t programBase() const { return extender_.programBase(); }
    uint16_t handlerDataSelector() const { return extender_.handlerDataSelector(); }
    [[noreturn]] void exit(uint8_t code = 0) { extender_.exit(code); }

    void disableInterrupts() { extender_.disableInterrupts(); }
    void enableInterrupts() { extender_.enableInterrupts(); }

    uint8_t inb(uint16_t port) { return ports_.in8(port); }
    void outb(uint16_t port, uint8_t value) { ports_.out8(port, value); }
    uint16_t inw(uint16_t port) { return ports_.in16(port); }
    void outw(uint16_t port, uint16_t value) { ports_.out16(port, value); }

    // Conventional memory, where DOS reads and writes.
    uint8_t* linear(uint32_t address) { return memory_.at(address); }

    // The show's own trace channel (names of events, a few fields).
    void trace(const char* event, std::initializer_list<TraceField> fields = {}) {
        extender_.trace(event, fields);
    }

  private:
    pc::Extender& extender_;
    pc::PortBus& ports_;
    pc::LinearMemory& memory_;
};

} // namespace services
