/*
 * Serves the BIOS pieces a program uses, over the shared memory, port bus and VGA: int 10h sets a
 * video mode and clears the screen unless AL asks otherwise. The default timer and keyboard
 * handlers do their one job and then acknowledge the interrupt controller.
 */
#include "pc/bios.h"

#include <cstring>

#include "pc/interrupt_controller.h"
#include "pc/keyboard_controller.h"

namespace pc {

void Bios::interrupt10(RealModeCall& regs) {
    if (regs.ah() != 0x00) return; // only the mode set is offered
    const uint8_t mode = regs.al() & 0x7F;
    // Bit 7 of AL is split off the mode number, so AL = 0x93 sets mode 0x13 and leaves video
    // memory as it is.
    const bool keepMemory = regs.al() & 0x80;
    vga_.setMode(mode);
    if (keepMemory) return;
    if (vga_.graphicsMode()) {
        std::memset(memory_.at(LinearMemory::kVgaWindow), 0, LinearMemory::kVgaWindowSize);
    } else {
        for (uint32_t cell = 0; cell < 80 * 25; ++cell)
            memory_.write16(0xB8000 + cell * 2, 0x0720);
    }
}

void Bios::timerInterrupt(void* self) {
    auto& bios = *static_cast<Bios*>(self);
    bios.memory_.write32(kTickCount, bios.memory_.read32(kTickCount) + 1);
    bios.ports_.out8(InterruptController::kCommandPort, InterruptController::kEndOfInterrupt);
}

void Bios::keyboardInterrupt(void* self) {
    auto& bios = *static_cast<Bios*>(self);
    // Reading the data port takes the pending byte from the keyboard controller; the value is
    // dropped.
    bios.ports_.in8(KeyboardController::kDataPort);
    bios.ports_.out8(InterruptController::kCommandPort, InterruptController::kEndOfInterrupt);
}

} // namespace pc
