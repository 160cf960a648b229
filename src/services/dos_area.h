#pragma once
#include <cstdint>

namespace services {

// Where the show's data that DOS reads or writes lies in conventional memory,
// as offsets from the program's base: DOS works on it in place.
struct DosArea {
    static constexpr uint32_t kCardFoundMessage = 0x0000;   // 40 bytes, "$"-terminated
    static constexpr uint32_t kPictureFileName = 0x0040;    // 16 bytes, zero-terminated
    static constexpr uint32_t kOpenFailureMessage = 0x0050; // 176 bytes, "$"-terminated
    static constexpr uint32_t kOpenFailureMessageSize = 176;
    static constexpr uint32_t kPictureBuffer = 0x0100; // 50,424 bytes
    static constexpr uint32_t kPictureBufferSize = 50424;
};

} // namespace services
