#include "display/display_mode.h"

#include <cstring>

#include "display/startup_palette.h"

namespace display {

namespace {

constexpr uint16_t kMiscOutput = 0x3C2;
constexpr uint16_t kSequencerIndex = 0x3C4;
constexpr uint16_t kCrtcIndex = 0x3D4;
constexpr uint16_t kCrtcData = 0x3D5;
constexpr uint16_t kInputStatus = 0x3DA;
constexpr uint16_t kDacWriteIndex = 0x3C8;
constexpr uint16_t kDacData = 0x3C9;
constexpr uint8_t kRetraceBit = 0x08;

} // namespace

void clearScreen(uint8_t* screen) {
    const uint32_t zero = 0;
    for (uint32_t offset = 0; offset < kScreenBytes; offset += 4)
        std::memcpy(screen + offset, &zero, 4);
}

void DisplayMode::setDisplayMode() {
    show::RealModeCall regs{};
    regs.eax = 0x0013;
    ext_.realModeInterrupt(0x10, regs);

    if (DisplayRegisterTable[0] != 0) ext_.outb(kMiscOutput, DisplayRegisterTable[0]);
    ext_.outw(kSequencerIndex, 0x0300);
    ext_.outb(kCrtcIndex, 0x11);
    ext_.outb(kCrtcData, ext_.inb(kCrtcData) & 0x7F);
    const uint8_t pairs = DisplayRegisterTable[1];
    for (uint8_t i = 0; i < pairs; ++i) {
        const uint8_t index = DisplayRegisterTable[2 + 2 * i];
        const uint8_t value = DisplayRegisterTable[3 + 2 * i];
        ext_.outw(kCrtcIndex, static_cast<uint16_t>(index | (value << 8)));
    }

    clearScreen(ext_.pointer(graphicsSelector_));

    ext_.outb(kDacWriteIndex, 0);
    for (uint8_t component : StartupPalette)
        ext_.outb(kDacData, component);
    for (size_t i = StartupPalette.size(); i < 768; ++i)
        ext_.outb(kDacData, 0);
}

void DisplayMode::waitVerticalRetrace() {
    ext_.disableInterrupts();
    while (ext_.inb(kInputStatus) & kRetraceBit) {
    }
    while (!(ext_.inb(kInputStatus) & kRetraceBit)) {
    }
    ext_.enableInterrupts();
}

} // namespace display
