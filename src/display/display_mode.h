#pragma once
#include <cstdint>

#include "services/extender_services.h"

namespace display {

// The mode change: Miscellaneous Output value, then CRT controller pairs.
inline constexpr uint8_t DisplayRegisterTable[18] = {
    0xE3, 8,    0x06, 0x0D, // vertical total 0x20D (with the overflow bits below)
    0x07, 0x3E,             // overflow
    0x09, 0x41,             // two scan lines per pixel row
    0x10, 0xC8,             // retrace start 0x1C8
    0x11, 0xAC,             // retrace end; locks registers 0 to 7 again
    0x12, 0x97,             // display end 0x197: 408 scan lines, 204 rows
    0x15, 0xE7,             // start vertical blanking
    0x16, 0x06,             // end vertical blanking
};

inline constexpr uint32_t kScreenWidth = 320;
inline constexpr uint32_t kScreenRows = 204;
inline constexpr uint32_t kScreenBytes = kScreenWidth * kScreenRows;

// Zeroes all 204 rows of the screen, as 16,320 four-byte stores.
void clearScreen(uint8_t* screen);

// The 320 × 204 mode and the frame clock.
class DisplayMode {
  public:
    // Draws through the graphics selector that start-up makes.
    DisplayMode(services::ExtenderServices& ext, const uint16_t& graphicsSelector)
        : ext_(ext), graphicsSelector_(graphicsSelector) {}

    void setDisplayMode();
    void waitVerticalRetrace();

  private:
    services::ExtenderServices& ext_;
    const uint16_t& graphicsSelector_;
};

} // namespace display
