#include "pc/gf1.h"

namespace pc {

Gf1::Gf1(const Clock& clock, uint16_t basePort, AudioSink* sink)
    : clock_(clock), base_(basePort), sink_(sink) {}

void Gf1::attach(PortBus& bus) {
    bus.attach(base_, 0x10, this);
    bus.attach(uint16_t(base_ + 0x100), 0x10, this);
}

void Gf1::renderUpTo(Time) {}

uint8_t Gf1::in8(uint16_t) {
    return 0xFF;
}

void Gf1::out8(uint16_t, uint8_t) {}

} // namespace pc
