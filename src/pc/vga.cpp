/*
 * Models the VGA's mode registers, DAC palette and vertical retrace timing. Each write to the
 * misc, sequencer or unlocked CRTC registers calls retime(). retime() derives line length, frame
 * height, retrace window and displayed rows, and the raster position then follows from the clock,
 * measured from origin_. readStatus() turns a repeated poll into host_.spinUntil() up to the next
 * retrace edge, and reports each rising edge through host_.retraceSeen(). frameView() describes
 * the 256-colour picture in the VGA window.
 */
#include "pc/vga.h"

namespace pc {

namespace {

struct ModeRegisters {
    uint8_t misc;
    std::array<uint8_t, vga::kSequencerRegisters> sequencer;
    std::array<uint8_t, vga::kCrtcRegisters> crtc;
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

// 256 colours: four pixels a character clock.
constexpr uint32_t kPixelsPerCharacterClock = 4;
// In doubleword mode each start-address step moves the picture by four bytes, so a start of 0x0010
// shows from byte 0x40 of the window.
constexpr uint32_t kBytesPerStartAddressStep = 4; // in doubleword mode

// Moves bit n of value to position shift: bit(0x20, 5, 9) is 0x200.
uint32_t bit(uint8_t value, int n, int shift) {
    return uint32_t((value >> n) & 1u) << shift;
}

// A vertical count of the CRTC: eight bits in its own register, bits 8 and 9
// in the overflow register.
uint32_t verticalCount(uint8_t low, uint8_t overflow, int bit8, int bit9) {
    // With low 0x8F, bit 8 set in the overflow register and bit 9 clear, the count is 0x18F.
    return low | bit(overflow, bit8, 8) | bit(overflow, bit9, 9);
}

} // namespace

Vga::Vga(const Clock& clock, WaitHost& host, const LinearMemory& memory)
    : clock_(clock), host_(host), memory_(memory) {
    setMode(kTextMode);
}

void Vga::setMode(uint8_t mode) {
    // Keeps the picture of the graphics mode being left, so frameView() in text mode still shows
    // the last graphics frame.
    if (graphicsMode()) lastGraphics_ = graphicsGeometry();
    const ModeRegisters& regs = mode == kGraphicsMode ? kMode13 : kMode03;
    mode_ = mode == kGraphicsMode ? kGraphicsMode : kTextMode;
    misc_ = regs.misc;
    sequencer_ = regs.sequencer;
    crtc_ = regs.crtc;
    retime();
}

void Vga::retime() {
    using namespace vga;
    const uint8_t overflow = crtc_[kOverflow];
    const uint8_t clocking = sequencer_[kClockingMode];
    Timing t{};
    // Only the kClock28MHz setting selects 28 MHz; every other clock-select value counts as 25
    // MHz.
    t.dotClockHz = ((misc_ >> kClockSelectShift) & kClockSelectMask) == kClock28MHz
                       ? kDotClock28MHz
                       : kDotClock25MHz;
    const uint32_t charWidth = (clocking & kEightDotCharacters) ? 8u : 9u;
    // Character clocks times 8 or 9 dots each, doubled when the sequencer halves the dot clock.
    t.dotsPerLine = (crtc_[kHorizontalTotal] + kHorizontalTotalBias) * charWidth *
                    ((clocking & kHalfDotClock) ? 2u : 1u);
    t.totalLines =
        verticalCount(crtc_[kVerticalTotal], overflow, kVerticalTotalBit8, kVerticalTotalBit9) +
        kVerticalTotalBias;
    t.retraceStart = verticalCount(crtc_[kVerticalRetraceStart], overflow,
                                   kVerticalRetraceStartBit8, kVerticalRetraceStartBit9);
    // The retrace ends at the next line whose low four bits match.
    const uint32_t endNibble = crtc_[kVerticalRetraceEnd] & kRetraceEndMask;
    // The search starts one past retraceStart, so an end nibble equal to the start's own gives a
    // 16-line retrace rather than none. Start 0x19C with end nibble 0xE ends at 0x19E, covering
    // two lines; the loop ends within 16 steps.
    t.retraceEnd = t.retraceStart + 1;
    while ((t.retraceEnd & kRetraceEndMask) != endNibble)
        ++t.retraceEnd;
    const uint32_t displayEnd = verticalCount(crtc_[kVerticalDisplayEnd], overflow,
                                              kVerticalDisplayEndBit8, kVerticalDisplayEndBit9);
    const uint8_t scanLines = crtc_[kMaximumScanLine];
    const uint32_t linesPerRow =
        ((scanLines & kScanLinesMask) + 1u) * ((scanLines & kScanDoubling) ? 2u : 1u);
    // Counts character rows, not scan lines: display end 399 with two lines per row gives 400 / 2
    // = 200 rows.
    t.displayedRows = (displayEnd + 1) / linesPerRow;

    // Only a change of frame period restarts the raster; moving the retrace or display end alone
    // keeps origin_, so the current frame runs on.
    const bool frameChanged = t.dotClockHz != timing_.dotClockHz ||
                              t.dotsPerLine != timing_.dotsPerLine ||
                              t.totalLines != timing_.totalLines;
    timing_ = t;
    if (frameChanged) origin_ = clock_.now; // the raster starts a new frame here
}

Vga::Geometry Vga::graphicsGeometry() const {
    using namespace vga;
    Geometry g;
    // The register holds character clocks minus one: 79 gives 80 × 4 = 320 pixels.
    g.width = (crtc_[kHorizontalDisplayEnd] + 1u) * kPixelsPerCharacterClock;
    const uint32_t start = uint32_t(crtc_[kStartAddressHigh]) << 8 | crtc_[kStartAddressLow];
    const bool doubleword = crtc_[kUnderlineLocation] & kDoublewordMode;
    g.offset =
        (doubleword ? start * kBytesPerStartAddressStep : start) % LinearMemory::kVgaWindowSize;
    g.rows = timing_.displayedRows;
    // Never past the end of the window, whatever the registers say.
    const uint32_t room = LinearMemory::kVgaWindowSize - g.offset;
    // Rows are cut to what fits, and the product is taken in 64 bits: offset 0xF000 leaves 4096
    // bytes, so width 320 allows 12 rows.
    if (uint64_t(g.rows) * g.width > room) g.rows = room / g.width;
    return g;
}

FrameView Vga::frameView() const {
    const Geometry g = graphicsMode() ? graphicsGeometry() : lastGraphics_;
    return {memory_.at(LinearMemory::kVgaWindow + g.offset), g.width, g.rows, dac_.data()};
}

uint64_t Vga::lineAt(Time t) const {
    // Lines since origin_, not wrapped to the frame; callers take the result modulo totalLines.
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
    // A rising edge needs an earlier read that saw no retrace, so the very first read never counts
    // as one.
    const bool rising = retrace && lastStatusValid_ && !lastStatusRetrace_;
    lastStatusValid_ = true;
    lastStatusRetrace_ = retrace;
    lastStatusTime_ = t;
    // The state is stored before this call, so if retraceSeen() does not return, the next read
    // does not report the same edge again.
    if (rising) host_.retraceSeen();
    return retrace ? vga::kVerticalRetrace : 0;
}

void Vga::writeCrtc(uint8_t index, uint8_t value) {
    if (index >= crtc_.size()) return;
    using namespace vga;
    // While the protect bit is set, registers up to kLastLockedRegister keep their values and no
    // retime() follows.
    if (index <= kLastLockedRegister && (crtc_[kVerticalRetraceEnd] & kProtect)) {
        // Locked: only the line-compare bit of the overflow register gets through.
        if (index == kOverflow)
            crtc_[kOverflow] =
                uint8_t((crtc_[kOverflow] & ~kLineCompareBit8) | (value & kLineCompareBit8));
        return;
    }
    crtc_[index] = value;
    retime();
}

uint8_t Vga::in8(uint16_t port) {
    using namespace vga;
    switch (port) {
    case kInputStatus1:
        return readStatus();
    case kMiscRead:
        return misc_;
    case kSequencerIndex:
        return sequencerIndex_;
    case kSequencerData:
        // Indices past the register set read as 0xFF.
        return sequencerIndex_ < sequencer_.size() ? sequencer_[sequencerIndex_] : 0xFF;
    case kCrtcIndex:
        return crtcIndex_;
    case kCrtcData:
        return crtcIndex_ < crtc_.size() ? crtc_[crtcIndex_] : 0xFF;
    case kDacData: {
        const uint8_t v = dac_[dacRead_];
        // The read index steps one component at a time and wraps at the table's end, so three
        // reads return one colour and the fourth starts the next.
        dacRead_ = uint16_t((dacRead_ + 1) % dac_.size());
        return v;
    }
    default:
        return 0xFF;
    }
}

void Vga::out8(uint16_t port, uint8_t value) {
    using namespace vga;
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
        // The written value picks a colour, and times three gives the first of its three component
        // bytes: colour 5 starts at byte 15.
        dacRead_ = uint16_t(value * 3);
        break;
    case kDacWriteIndex:
        dacWrite_ = uint16_t(value * 3);
        break;
    case kDacData:
        // Only the low six bits are kept, the component range 0–63.
        dac_[dacWrite_] = value & 0x3F;
        dacWrite_ = uint16_t((dacWrite_ + 1) % dac_.size());
        break;
    default:
        break;
    }
}

} // namespace pc
