#include "music/module_loader.h"

#include "music/little_endian.h"
#include "music/module_layout.h"

namespace music {

// The module is trusted: the build checked it (at least one pattern and one
// instrument, at most 256 and 128), so the walks count down and test after
// each step.
void ModuleLoader::loadModule(uint8_t* module) {
    uint8_t* at = module + ModuleLayout::kFirstPattern;
    uint16_t left = read16(module + ModuleLayout::kPatterns);
    int index = 0;
    do {
        PatternTable[index++] = at;
        at += ModuleLayout::kPatternHeader + read16(at + ModuleLayout::kPatternPackedSize);
    } while (--left != 0);

    left = read16(module + ModuleLayout::kInstruments);
    index = 0;
    do {
        const uint32_t instrumentSize = read32(at + ModuleLayout::kInstrumentHeaderSize);
        if (read16(at + ModuleLayout::kInstrumentSamples) == 0) {
            SampleTable[index] = nullptr;
            at += instrumentSize;
        } else {
            const uint32_t sampleHeaderSize = read32(at + ModuleLayout::kSampleHeaderSize);
            uint8_t* header = at + instrumentSize;
            SampleTable[index] = header;
            uploadSample(header);
            at = header + sampleHeaderSize + read32(header + ModuleLayout::kSampleLength);
        }
        ++index;
    } while (--left != 0);
}

// The module keeps its samples delta-coded; only the card holds them decoded.
void ModuleLoader::uploadSample(uint8_t* sampleHeader) {
    const uint32_t address = nextCardAddress;
    const uint32_t length = read32(sampleHeader + ModuleLayout::kSampleLength);
    write32(sampleHeader + ModuleLayout::kSampleCardAddress, address);
    nextCardAddress += length;
    const uint8_t* data = sampleHeader + ModuleLayout::kSampleData;
    uint8_t value = 0;
    for (uint32_t i = 0; i < length; ++i) {
        value = static_cast<uint8_t>(value + data[i]);
        driver_.pokeCardMemory(address + i, value);
    }
}

} // namespace music
