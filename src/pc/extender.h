#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>

#include "pc/interrupt_handler.h"
#include "pc/real_mode_call.h"
#include "pc/sinks.h"

namespace pc {

class Machine;

// The program ended through the extender; carries its exit code.
struct ProgramExit {
    int code;
};

// The host asked the machine to end the program (its window was closed): the
// next wait for the display throws this, and the program runs its shutdown.
struct StopRequested {};

// The 32-bit DOS extender's services: selectors, interrupt vectors, real-mode
// callbacks, real-mode interrupt calls, the program's base and exit.
class Extender {
  public:
    static constexpr uint32_t kProgramBase = 0x20000;
    static constexpr uint16_t kDataSelector = 0x0010;
    static constexpr int kIrqCount = 16;
    static constexpr uint32_t kCallbackBufferSize = 21;

    explicit Extender(Machine& machine);

    uint16_t allocateSelector();
    void setSelectorBase(uint16_t selector, uint32_t linear);
    uint32_t selectorBase(uint16_t selector) const;

    InterruptHandler interruptVector(int irq) const { return vectors_[irq]; }
    void setInterruptVector(int irq, InterruptHandler handler) { vectors_[irq] = handler; }

    // Points the real-mode vector of the IRQ at a callback into the same
    // handler, using the caller's buffer; returns the vector it replaced.
    uint32_t installRealModeCallback(int irq, InterruptHandler handler, uint8_t* buffer);
    void removeRealModeCallback(int irq, uint32_t oldVector);
    uint32_t realModeVector(int irq) const;

    // DOS (int 21h) and the video BIOS (int 10h). Returns the carry flag.
    bool realModeInterrupt(uint8_t number, RealModeCall& regs);

    uint32_t programBase() const { return kProgramBase; }
    uint16_t handlerDataSelector() const { return kDataSelector; }

    void disableInterrupts();
    void enableInterrupts();

    void trace(const char* event, std::initializer_list<TraceField> fields = {});

    // Restores the extender's own vectors and the interrupt masks, then ends
    // the program with the exit code.
    [[noreturn]] void exit(uint8_t code = 0);

  private:
    static int vectorNumber(int irq) { return irq < 8 ? 0x08 + irq : 0x70 + irq - 8; }
    void restoreOwnVectors();

    Machine& machine_;
    std::array<InterruptHandler, kIrqCount> vectors_{};
    std::array<InterruptHandler, kIrqCount> ownVectors_{};
    std::array<uint32_t, kIrqCount> ownRealModeVectors_{};
    std::array<uint32_t, 8> selectorBases_{};
    uint16_t selectorsAllocated_ = 0;
    uint8_t ownMask_ = 0;
};

} // namespace pc
