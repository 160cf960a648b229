/*
 * Checks the music driver's pitch and volume tables against fixed expected numbers, and the two
 * driver calls that turn a note's volume or pitch into a card register value. The frequency-delta
 * test rebuilds each increment from an exponential formula. The register tests use a MusicRig,
 * detect its card first, and read the written value back from the card's voice.
 */
#include <cmath>
#include <gtest/gtest.h>

#include "music/frequency_deltas.h"
#include "music/volume_table.h"
#include "music_rig.h"

using testing_support::MusicRig;

namespace {

TEST(FrequencyDeltas, AreTheFloorsOfTheExponentialSteps) {
    EXPECT_EQ(music::FrequencyDeltas.start, 8363u * 128);
    // Each of the 767 increments must equal the floor of 1070464 × 2^((i+1)/768) minus 1070464 ×
    // 2^(i/768), which is what the expression below expands to.
    for (int i = 0; i < 767; ++i) {
        const double d = 1070464.0 * std::pow(2.0, i / 768.0) * (std::pow(2.0, 1 / 768.0) - 1);
        ASSERT_EQ(music::FrequencyDeltas.increments[i], static_cast<uint16_t>(std::floor(d))) << i;
    }
}

TEST(FrequencyTable, TellingRows) {
    MusicRig rig;
    rig.music->driver().buildFrequencyTable();
    const uint16_t* table = rig.music->driver().FrequencyTable;
    // Spot values across the 768 entries, then strict growth from each entry to the next.
    const std::pair<int, uint16_t> rows[] = {{0, 24856},   {1, 24878},   {2, 24901},  {64, 26333},
                                             {364, 34518}, {766, 49613}, {767, 49658}};
    for (const auto& [i, value] : rows)
        EXPECT_EQ(table[i], value) << i;
    for (int i = 1; i < 768; ++i)
        ASSERT_GT(table[i], table[i - 1]) << i;
}

TEST(VolumeTable, RisesEverywhereButBetween33And37) {
    for (int v = 1; v < 64; ++v) {
        // Entries 34 and 36 are the only ones expected to fall below the entry before them.
        if (v == 34 || v == 36) {
            EXPECT_LT(music::VolumeTable[v], music::VolumeTable[v - 1]) << v;
            continue;
        }
        EXPECT_GT(music::VolumeTable[v], music::VolumeTable[v - 1]) << v;
    }
}

struct VolumeCase {
    uint8_t volume;
    uint16_t reg;
};

class SetVoiceVolumeTest : public ::testing::TestWithParam<VolumeCase> {};

TEST_P(SetVoiceVolumeTest, WritesTheTableValueTakingHighVolumesAs63) {
    MusicRig rig;
    ASSERT_TRUE(rig.music->driver().detectCard());
    rig.music->driver().setVoiceVolume(2, GetParam().volume);
    EXPECT_EQ(rig.card().voice(2).read(0x09), GetParam().reg);
}

// Volumes 64 and 255 must write the same register value as 63, so any volume above 63 is taken as
// 63.
INSTANTIATE_TEST_SUITE_P(Cases, SetVoiceVolumeTest,
                         ::testing::Values(VolumeCase{0, 0x9300}, VolumeCase{34, 0xEF60},
                                           VolumeCase{63, 0xFDD0}, VolumeCase{64, 0xFDD0},
                                           VolumeCase{255, 0xFDD0}));

struct PitchCase {
    uint16_t pitch;
    uint16_t fc;
};

class SetVoiceFrequencyTest : public ::testing::TestWithParam<PitchCase> {};

TEST_P(SetVoiceFrequencyTest, ShiftsTheOctaveRowDown) {
    MusicRig rig;
    ASSERT_TRUE(rig.music->driver().detectCard());
    rig.music->driver().buildFrequencyTable();
    rig.music->driver().setVoiceFrequency(7, GetParam().pitch);
    EXPECT_EQ(rig.card().voice(7).read(0x01), GetParam().fc);
}

INSTANTIATE_TEST_SUITE_P(Cases, SetVoiceFrequencyTest,
                         ::testing::Values(PitchCase{2668, 67}, PitchCase{1900, 33},
                                           PitchCase{4012, 226}, PitchCase{5740, 1078},
                                           PitchCase{0, 6}, PitchCase{9983, 49658}));

} // namespace
