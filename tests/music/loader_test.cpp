/*
 * Checks ModuleLoader::loadModule on a built module and on the shipped one. Loading fills
 * PatternTable and SampleTable with pointers into the module's own bytes. It uploads each sample's
 * decoded points back to back into card memory from address 0, and writes the card address into
 * each sample header at offset 18. The first test traces exact offsets through a small hand-made
 * module. The second walks the shipped module and re-sums its deltas to predict the card bytes.
 */
#include <gtest/gtest.h>

#include "music_rig.h"
#include "shipped_module.h"

using testing_support::buildModule;
using testing_support::ModuleContent;
using testing_support::MusicRig;
using testing_support::Sample;

namespace {

// Little-endian 32-bit read at any alignment.
uint32_t read32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

TEST(LoadModule, WalksPatternsAndInstrumentsAndUploadsTheDecodedSamples) {
    ModuleContent content;
    content.patterns = {testing_support::Pattern(3), testing_support::Pattern(5)};
    content.patterns[1][2] = {{49, 1}};
    // Deltas of 120, -120, 127, -128 ... sum past 255 and wrap.
    const std::vector<int8_t> wrapping = {120, -120, 127, -128, 0, 5};
    // Instrument 2 has no sample, 3 an empty one, and 4 three points looping from 1 for 2. In the
    // first sample, -120 after 120 is a step of -240, stored as 16; adding back, 120 + 16 = 136
    // reads as -120.
    content.instruments = {Sample{wrapping}, std::nullopt, Sample{}, Sample{{1, 2, 3}, 1, 2, true}};
    std::vector<uint8_t> module = buildModule(content);
    const std::vector<uint8_t> original = module;

    MusicRig rig;
    ASSERT_TRUE(rig.music->driver().detectCard());
    music::ModuleLoader& loader = rig.music->loader();
    loader.loadModule(module.data());

    const uint8_t* m = module.data();
    // Patterns start at 336, right after the 256-byte order table at 80; each empty cell packs to
    // its single mask byte.
    const uint32_t pattern1 = 336 + 9 + 3 * 4; // three rows of four empty cells
    EXPECT_EQ(loader.PatternTable[0], m + 336);
    EXPECT_EQ(loader.PatternTable[1], m + pattern1);
    // Entries past the last pattern stay null.
    EXPECT_EQ(loader.PatternTable[2], nullptr);
    // Pattern 1 is 5 rows of 4 one-byte cells plus 2 bytes. An instrument with a sample has a
    // 263-byte header, then a 40-byte sample header and one byte per point.
    const uint32_t instrument1 = pattern1 + 9 + 5 * 4 + 2; // one cell adds note and instrument
    const uint32_t instrument2 = instrument1 + 263 + 40 + 6;
    const uint32_t instrument3 = instrument2 + 33; // no sample: just its header
    const uint32_t instrument4 = instrument3 + 263 + 40;
    EXPECT_EQ(loader.SampleTable[0], m + instrument1 + 263);
    EXPECT_EQ(loader.SampleTable[1], nullptr);
    EXPECT_EQ(loader.SampleTable[2], m + instrument3 + 263);
    EXPECT_EQ(loader.SampleTable[3], m + instrument4 + 263);
    EXPECT_EQ(loader.SampleTable[4], nullptr);

    // Back to back on the card; the empty sample takes no room.
    EXPECT_EQ(read32(loader.SampleTable[0] + 18), 0u);
    EXPECT_EQ(read32(loader.SampleTable[2] + 18), 6u);
    EXPECT_EQ(read32(loader.SampleTable[3] + 18), 6u);
    // 9 = 6 points of instrument 1 + 0 of instrument 3 + 3 of instrument 4.
    EXPECT_EQ(loader.nextCardAddress, 9u);
    const int8_t onCard[] = {120, -120, 127, -128, 0, 5, 1, 2, 3};
    for (uint32_t a = 0; a < 9; ++a)
        EXPECT_EQ(static_cast<int8_t>(rig.card().memoryAt(a)), onCard[a]) << a;

    // Only the card addresses change in the module: its samples stay delta-coded.
    for (size_t i = 0; i < module.size(); ++i) {
        // Bytes 18 to 21 of each present sample header are the only ones the loader may change.
        const bool addressField =
            (m + i >= loader.SampleTable[0] + 18 && m + i < loader.SampleTable[0] + 22) ||
            (m + i >= loader.SampleTable[2] + 18 && m + i < loader.SampleTable[2] + 22) ||
            (m + i >= loader.SampleTable[3] + 18 && m + i < loader.SampleTable[3] + 22);
        if (!addressField) ASSERT_EQ(module[i], original[i]) << i;
    }
}

TEST(LoadModule, ShippedSamplesLieBackToBackInInstrumentOrder) {
    std::vector<uint8_t> module = testing_support::shippedModule();
    ASSERT_GT(module.size(), 336u) << testing_support::shippedModulePath();
    MusicRig rig;
    ASSERT_TRUE(rig.music->driver().detectCard());
    music::ModuleLoader& loader = rig.music->loader();
    loader.loadModule(module.data());

    const uint16_t instruments = static_cast<uint16_t>(module[72] | module[73] << 8);
    uint32_t expected = 0;
    int withSample = 0;
    for (int i = 0; i < instruments; ++i) {
        const uint8_t* header = loader.SampleTable[i];
        if (!header) continue;
        ++withSample;
        // Each sample must start where the previous one ended, in instrument order, with
        // instruments without a sample skipped.
        ASSERT_EQ(read32(header + 18), expected) << "instrument " << i + 1;
        const uint32_t length = read32(header);
        uint8_t value = 0;
        for (uint32_t k = 0; k < length; ++k) {
            // A running sum of the deltas, modulo 256, rebuilds each point.
            value = static_cast<uint8_t>(value + header[40 + k]);
            ASSERT_EQ(rig.card().memoryAt(expected + k), value)
                << "instrument " << i + 1 << " point " << k;
        }
        expected += length;
    }
    EXPECT_GT(withSample, 0);
    EXPECT_EQ(loader.nextCardAddress, expected);
    // All samples together must fit in the first 256 KiB of card memory.
    EXPECT_LE(expected, 256u * 1024);
}

} // namespace
