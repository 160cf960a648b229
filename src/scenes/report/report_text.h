#pragma once
#include <cstdint>

namespace scenes::report {

// The report, one byte a step: characters 0x20..0x5A and four control bytes.
// Its end is its length; nothing marks it.
struct ReportText {
    const uint8_t* bytes;
    uint32_t length;

    static constexpr uint8_t kRestart = 0x00; // back to the first byte
    static constexpr uint8_t kLineEnd = 0x0D;
    static constexpr uint8_t kPause = 0x0E;   // holds the next byte back
    static constexpr uint8_t kPicture = 0x0F; // the byte after it names the picture
};

} // namespace scenes::report
