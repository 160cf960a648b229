#pragma once
#include <cstdint>

namespace music {

// Where the player finds things in an extended module. Header sizes are taken
// as fixed: the module that ships keeps to them.
struct ModuleLayout {
    // Module header
    static constexpr uint32_t kSongLength = 64;
    static constexpr uint32_t kRestartPosition = 66;
    static constexpr uint32_t kChannels = 68;
    static constexpr uint32_t kPatterns = 70;
    static constexpr uint32_t kInstruments = 72;
    static constexpr uint32_t kOrderTable = 80;
    static constexpr uint32_t kFirstPattern = 336; // 60 + a header size of 276
    // Pattern
    static constexpr uint32_t kPatternRows = 5;
    static constexpr uint32_t kPatternPackedSize = 7;
    static constexpr uint32_t kPatternHeader = 9;
    // Instrument
    static constexpr uint32_t kInstrumentHeaderSize = 0;
    static constexpr uint32_t kInstrumentSamples = 27;
    static constexpr uint32_t kSampleHeaderSize = 29;
    // Sample header
    static constexpr uint32_t kSampleLength = 0;
    static constexpr uint32_t kSampleLoopStart = 4;
    static constexpr uint32_t kSampleLoopLength = 8;
    static constexpr uint32_t kSampleType = 14;
    static constexpr uint32_t kSampleCardAddress = 18; // over the first 4 bytes of the name
    static constexpr uint32_t kSampleData = 40;
};

} // namespace music
