/*
 * Puts the VGA into the show's 320 × 204 mode and provides the frame clock. setDisplayMode() calls
 * the BIOS video service, reprograms registers from DisplayRegisterTable, clears the screen
 * through the graphics selector and loads the startup palette. waitVerticalRetrace() blocks until
 * the next retrace begins.
 */
#include "display/display_mode.h"

#include <cstring>

#include "display/startup_palette.h"
#include "services/ports.h"

namespace display {

void clearScreen(uint8_t* screen) {
    const uint32_t zero = 0;
    for (uint32_t offset = 0; offset < kScreenBytes; offset += 4)
        std::memcpy(screen + offset, &zero, 4);
}

void DisplayMode::setDisplayMode() {
    services::RealModeCall regs{};
    regs.eax = 0x0013;
    ext_.realModeInterrupt(0x10, regs);

    // A zero first byte leaves the Miscellaneous Output register alone.
    if (DisplayRegisterTable[0] != 0) ext_.outb(services::kMiscOutput, DisplayRegisterTable[0]);
    ext_.outw(services::kSequencerIndex, 0x0300);
    ext_.outb(services::kCrtcIndex, 0x11);
    // Clearing bit 7 of CRTC register 0x11 unlocks registers 0 to 7, so the table's pairs can
    // reach them.
    ext_.outb(services::kCrtcData, ext_.inb(services::kCrtcData) & 0x7F);
    const uint8_t pairs = DisplayRegisterTable[1];
    for (uint8_t i = 0; i < pairs; ++i) {
        const uint8_t index = DisplayRegisterTable[2 + 2 * i];
        const uint8_t value = DisplayRegisterTable[3 + 2 * i];
        // outw puts the index in the low byte and the value in the high byte: 0x06 with 0x0D goes
        // out as 0x0D06.
        ext_.outw(services::kCrtcIndex, static_cast<uint16_t>(index | (value << 8)));
    }

    // The selector is read through a reference, so it gets the value start-up has set by now.
    clearScreen(ext_.pointer(graphicsSelector_));

    ext_.outb(services::kDacWriteIndex, 0);
    for (uint8_t component : StartupPalette)
        ext_.outb(services::kDacData, component);
    // The DAC index auto-increments from 0. The 72 values set colours 0 to 23, and 696 zeros make
    // colours 24 to 255 black.
    for (size_t i = StartupPalette.size(); i < 768; ++i)
        ext_.outb(services::kDacData, 0);
}

void DisplayMode::waitVerticalRetrace() {
    ext_.disableInterrupts();
    // Waits out any retrace already under way, so the return comes at the start of a fresh one.
    // Interrupts are off so that edge is not missed.
    while (ext_.inb(services::kInputStatus1) & services::kVerticalRetraceBit) {
    }
    while (!(ext_.inb(services::kInputStatus1) & services::kVerticalRetraceBit)) {
    }
    ext_.enableInterrupts();
}

} // namespace display
