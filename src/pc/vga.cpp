#include "pc/vga.h"

namespace pc {

namespace {

struct ModeRegisters {
    uint8_t misc;
    std::array<uint8_t, 5> sequencer;
    std::array<uint8_t, 0x19> crtc;
};

// The register sets the VGA BIOS programs for its 320 × 200 × 256 and 80 × 25 text modes.
constexpr ModeRegisters kMode13{
    0x63, {0x03, 0x01, 0x0F, 0x00, 0x0E}, {0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80, 0xBF, 0x1F, 0x00,
                                           0x41, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x9C, 0x8E,
                                           0x8F, 0x28, 0x40, 0x96, 0xB9, 0xA3, 0xFF}};
constexpr ModeRegisters kMode03{
    0x67, {0x03, 0x00, 0x03, 0x00, 0x02}, {0x5F, 0x4F, 0x50, 0x82, 0x55, 0x81, 0xBF, 0x1F, 0x00,
                                           0x4F, 0x0D, 0x0E, 0x00, 0x00, 0x00, 0x00, 0x9C, 0x8E,
                                           0x8F, 0x28, 0x1F, 0x96, 0xB9, 0xA3, 0xFF}};

constexpr uint8_t kCrtcLockBit = 0x80;

uint32_t bit(uint8_t value, int n, int shift) {
    return uint32_t((value >> n) & 1u) << shift;
}

} // namespace

Vga::Vga(const Clock& clock, WaitHost& host, const LinearMemory& memory)
    : clock_(clock), host_(host), memory_(memory) {
    setMode(0x03);
}

void Vga::setMode(uint8_t mode) {
    if (graphicsMode()) lastGraphics_ = graphicsGeometry();
    const ModeRegisters& regs = mode == 0x13 ? kMode13 : kMode03;
    mode_ = mode == 0x13 ? 0x13 : 0x03;
    misc_ = regs.misc;
    sequencer_ = regs.sequencer;
    crtc_ = regs.crtc;
    retime();
}

void Vga::retime() {
    const uint8_t overflow = crtc_[0x07];
    Timing t{};
    t.dotClockHz = ((misc_ >> 2) & 3) == 1 ? 28322000u : 25175000u;
    const uint32_t charWidth = (sequencer_[1] & 0x01) ? 8u : 9u;
    t.dotsPerLine = (crtc_[0x00] + 5u) * charWidth * ((sequencer_[1] & 0x08) ? 2u : 1u);
    const uint32_t verticalTotal = crtc_[0x06] | bit(overflow, 0, 8) | bit(overflow, 5, 9);
    t.totalLines = verticalTotal + 2;
    t.retraceStart = crtc_[0x10] | bit(overflow, 2, 8) | bit(overflow, 7, 9);
    const uint32_t endNibble = crtc_[0x11] & 0x0Fu;
    t.retraceEnd = t.retraceStart + 1;
    while ((t.retraceEnd & 0x0Fu) != endNibble)
        ++t.retraceEnd;
    const uint32_t displayEnd = crtc_[0x12] | bit(overflow, 1, 8) | bit(overflow, 6, 9);
    const uint32_t linesPerRow = ((crtc_[0x09] & 0x1Fu) + 1) * ((crtc_[0x09] & 0x80) ? 2u : 1u);
    t.displayedRows = (displayEnd + 1) / linesPerRow;

    const bool frameChanged = t.dotClockHz != timing_.dotClockHz ||
                              t.dotsPerLine != timing_.dotsPerLine ||
                              t.totalLines != timing_.totalLines;
    timing_ = t;
    if (frameChanged) origin_ = clock_.now; // the raster starts a new frame here
}

Vga::Geometry Vga::graphicsGeometry() const {
    // 256 colours: four pixels a character clock; in doubleword mode the
    // start address counts four bytes.
    Geometry g;
    g.width = (crtc_[0x01] + 1u) * 4u;
    const uint32_t start = uint32_t(crtc_[0x0C]) << 8 | crtc_[0x0D];
    g.offset = ((crtc_[0x14] & 0x40) ? start * 4u : start) % LinearMemory::kVgaWindowSize;
    g.rows = timing_.displayedRows;
    // Never past the end of the window, whatever the registers say.
    const uint32_t room = LinearMemory::kVgaWindowSize - g.offset;
    if (uint64_t(g.rows) * g.width > room) g.rows = room / g.width;
    return g;
}

FrameView Vga::frameView() const {
    const Geometry g = graphicsMode() ? graphicsGeometry() : lastGraphics_;
    return {memory_.at(LinearMemory::kVgaWindow + g.offset), g.width, g.rows, dac_.data()};
}

uint64_t Vga::lineAt(Time t) const {
    return periodsIn(t - origin_, timing_.dotsPerLine, timing_.dotClockHz);
}

Time Vga::lineStart(uint64_t line) const {
    return origin_ + unitsFor(line, timing_.dotsPerLine, timing_.dotClockHz);
}

bool Vga::inRetrace(Time t) const {
    const uint64_t line = lineAt(t) % timing_.totalLines;
    return line >= timing_.retraceStart && line < timing_.retraceEnd;
}

Time Vga::nextRetraceChange(Time t) const {
    const uint64_t line = lineAt(t);
    const uint64_t frameStart = line - line % timing_.totalLines;
    const uint64_t inFrame = line - frameStart;
    uint64_t target;
    if (inFrame < timing_.retraceStart)
        target = frameStart + timing_.retraceStart;
    else if (inFrame < timing_.retraceEnd)
        target = frameStart + timing_.retraceEnd;
    else
        target = frameStart + timing_.totalLines + timing_.retraceStart;
    return lineStart(target);
}

uint8_t Vga::readStatus() {
    Time t = clock_.now;
    bool retrace = inRetrace(t);
    // Reading again without any time having passed means the program spins on
    // the bit: let the clock run to its next change.
    if (lastStatusValid_ && lastStatusTime_ == t && lastStatusRetrace_ == retrace) {
        host_.spinUntil(nextRetraceChange(t));
        t = clock_.now;
        retrace = inRetrace(t);
    }
    const bool rising = retrace && lastStatusValid_ && !lastStatusRetrace_;
    lastStatusValid_ = true;
    lastStatusRetrace_ = retrace;
    lastStatusTime_ = t;
    if (rising) host_.retraceSeen();
    return retrace ? kRetraceBit : 0;
}

void Vga::writeCrtc(uint8_t index, uint8_t value) {
    if (index >= crtc_.size()) return;
    if (index <= 0x07 && (crtc_[0x11] & kCrtcLockBit)) {
        // Locked: only the line-compare bit of the overflow register gets through.
        if (index == 0x07) crtc_[0x07] = uint8_t((crtc_[0x07] & ~0x10) | (value & 0x10));
        return;
    }
    crtc_[index] = value;
    retime();
}

uint8_t Vga::in8(uint16_t port) {
    switch (port) {
    case kInputStatus1:
        return readStatus();
    case kMiscRead:
        return misc_;
    case kSequencerIndex:
        return sequencerIndex_;
    case kSequencerData:
        return sequencerIndex_ < sequencer_.size() ? sequencer_[sequencerIndex_] : 0xFF;
    case kCrtcIndex:
        return crtcIndex_;
    case kCrtcData:
        return crtcIndex_ < crtc_.size() ? crtc_[crtcIndex_] : 0xFF;
    case kDacData: {
        const uint8_t v = dac_[dacRead_];
        dacRead_ = uint16_t((dacRead_ + 1) % dac_.size());
        return v;
    }
    default:
        return 0xFF;
    }
}

void Vga::out8(uint16_t port, uint8_t value) {
    switch (port) {
    case kMiscWrite:
        misc_ = value;
        retime();
        break;
    case kSequencerIndex:
        sequencerIndex_ = value;
        break;
    case kSequencerData:
        if (sequencerIndex_ < sequencer_.size()) {
            sequencer_[sequencerIndex_] = value;
            retime();
        }
        break;
    case kCrtcIndex:
        crtcIndex_ = value;
        break;
    case kCrtcData:
        writeCrtc(crtcIndex_, value);
        break;
    case kDacReadIndex:
        dacRead_ = uint16_t(value * 3);
        break;
    case kDacWriteIndex:
        dacWrite_ = uint16_t(value * 3);
        break;
    case kDacData:
        dac_[dacWrite_] = value & 0x3F;
        dacWrite_ = uint16_t((dacWrite_ + 1) % dac_.size());
        break;
    default:
        break;
    }
}

} // namespace pc
