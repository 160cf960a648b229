#pragma once
#include "pc/interrupt_handler.h"
#include "pc/linear_memory.h"
#include "pc/port_bus.h"
#include "pc/real_mode_call.h"
#include "pc/vga.h"

namespace pc {

// The BIOS parts a program meets: the int 10h mode set, and the handlers of
// the timer and keyboard interrupts that are in place before it hooks them.
class Bios {
  public:
    static constexpr uint32_t kTickCount = 0x46C;

    Bios(LinearMemory& memory, PortBus& ports, Vga& vga)
        : memory_(memory), ports_(ports), vga_(vga) {}

    void interrupt10(RealModeCall& regs);
    InterruptHandler timerHandler() { return {&timerInterrupt, this}; }
    InterruptHandler keyboardHandler() { return {&keyboardInterrupt, this}; }

  private:
    static void timerInterrupt(void* self);
    static void keyboardInterrupt(void* self);

    LinearMemory& memory_;
    PortBus& ports_;
    Vga& vga_;
};

} // namespace pc
