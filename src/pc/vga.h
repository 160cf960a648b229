#pragma once
#include <array>

#include "pc/clock.h"
#include "pc/frame_view.h"
#include "pc/linear_memory.h"
#include "pc/port_bus.h"
#include "pc/vga_registers.h"
#include "pc/wait_host.h"

namespace pc {

// The VGA as far as a mode-13h program uses it: Miscellaneous Output, the
// sequencer, the CRT controller with its lock bit, input status 1, the DAC.
// Timing follows from the programmed registers; the retrace bit from the clock.
class Vga : public PortDevice {
  public:
    struct Timing {
        uint32_t dotClockHz;
        uint32_t dotsPerLine;
        uint32_t totalLines;
        uint32_t retraceStart; // first scan line with the retrace bit set
        uint32_t retraceEnd;   // first scan line after it
        uint32_t displayedRows;
        Time framePeriod() const { return unitsFor(totalLines, dotsPerLine, dotClockHz); }
    };

    Vga(const Clock& clock, WaitHost& host, const LinearMemory& memory);

    static constexpr uint8_t kGraphicsMode = 0x13; // 320 × 200, 256 colours
    static constexpr uint8_t kTextMode = 0x03;     // 80 × 25 colour text

    // What the BIOS mode set does to the registers: kGraphicsMode or kTextMode.
    void setMode(uint8_t mode);
    bool graphicsMode() const { return mode_ == kGraphicsMode; }
    const Timing& timing() const { return timing_; }
    const std::array<uint8_t, 768>& dac() const { return dac_; }
    uint8_t crtc(uint8_t index) const { return crtc_[index]; }
    uint8_t sequencer(uint8_t index) const { return sequencer_[index]; }
    uint8_t misc() const { return misc_; }
    bool inRetrace(Time t) const;
    // What the screen shows now: memory from the CRTC's start address, as
    // wide and as many rows as the CRTC displays, through the DAC. Text is not
    // drawn: after a switch to text mode the view keeps the last graphics
    // geometry (the memory stays as the program left it).
    FrameView frameView() const;

    uint8_t in8(uint16_t port) override;
    void out8(uint16_t port, uint8_t value) override;

  private:
    struct Geometry {
        uint32_t offset = 0; // from the start of the graphics window
        uint32_t width = 0;
        uint32_t rows = 0;
    };
    Geometry graphicsGeometry() const;
    uint64_t lineAt(Time t) const; // scan lines since the timing origin
    Time lineStart(uint64_t line) const;
    Time nextRetraceChange(Time t) const;
    void retime();
    uint8_t readStatus();
    void writeCrtc(uint8_t index, uint8_t value);

    const Clock& clock_;
    WaitHost& host_;
    const LinearMemory& memory_;
    uint8_t mode_ = kTextMode;
    uint8_t misc_ = 0;
    uint8_t sequencerIndex_ = 0;
    std::array<uint8_t, vga::kSequencerRegisters> sequencer_{};
    uint8_t crtcIndex_ = 0;
    std::array<uint8_t, vga::kCrtcRegisters> crtc_{};
    std::array<uint8_t, 768> dac_{};
    uint16_t dacWrite_ = 0; // component position: colour × 3 + component
    uint16_t dacRead_ = 0;
    Timing timing_{};
    Geometry lastGraphics_{};
    Time origin_ = 0;
    bool lastStatusValid_ = false;
    bool lastStatusRetrace_ = false;
    Time lastStatusTime_ = 0;
};

} // namespace pc
