#include "display/display_mode.h"

#include <cstring>

#include "display/startup_palette.h"
#include "show/ports.h"

namespace display {

void clearScreen(uint8_t* screen) {
    const uint32_t zero = 0;
    for (uint32_t offset = 0; offset < kScreenBytes; offset += 4)
        std::memcpy(screen + offset, &zero, 4);
}

void DisplayMode::setDisplayMode() {
    show::RealModeCall regs{};
    regs.eax = 0x0013;
    ext_.realModeInterrupt(0x10, regs);

    if (DisplayRegisterTable[0] != 0) ext_.outb(show::kMiscOutput, DisplayRegisterTable[0]);
    ext_.outw(show::kSequencerIndex, 0x0300);
    ext_.outb(show::kCrtcIndex, 0x11);
    ext_.outb(show::kCrtcData, ext_.inb(show::kCrtcData) & 0x7F);
    const uint8_t pairs = DisplayRegisterTable[1];
    for (uint8_t i = 0; i < pairs; ++i) {
        const uint8_t index = DisplayRegisterTable[2 + 2 * i];
        const uint8_t value = DisplayRegisterTable[3 + 2 * i];
        ext_.outw(show::kCrtcIndex, static_cast<uint16_t>(index | (value << 8)));
    }

    clearScreen(ext_.pointer(graphicsSelector_));

    ext_.outb(show::kDacWriteIndex, 0);
    for (uint8_t component : StartupPalette)
        ext_.outb(show::kDacData, component);
    for (size_t i = StartupPalette.size(); i < 768; ++i)
        ext_.outb(show::kDacData, 0);
}

void DisplayMode::waitVerticalRetrace() {
    ext_.disableInterrupts();
    while (ext_.inb(show::kInputStatus1) & show::kVerticalRetraceBit) {
    }
    while (!(ext_.inb(show::kInputStatus1) & show::kVerticalRetraceBit)) {
    }
    ext_.enableInterrupts();
}

} // namespace display
