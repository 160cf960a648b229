/*
 * Parses the shipped ironfall.xm and the tuning.txt beside it. It then checks that the two agree
 * sample by sample, and that every pitched note the song starts lands within fifteen cents of a
 * semitone on the scale where A is 440 Hz. parseModule walks the header, the pattern headers and
 * the instrument headers. It records each instrument's loop facts and every note with its resolved
 * instrument. readTuning turns each side-file line into points per cycle. The pitch test turns
 * each distinct note into a frequency through the driver's frequency table and that instrument's
 * points per cycle.
 */
#include <cmath>
#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "music/ultrasound_driver.h"
#include "pc/machine.h"
#include "services/extender_services.h"

// The tune's samples are made for the show's pitch rule: each pitched sample's waveform has P
// points per cycle, chosen so that every note the patterns give it sounds in tune. The
// generator writes P beside the module; these tests hold the shipped module to it.

namespace {

const std::string kMusicDir = std::string(SARVOK_SOURCE_DIR) + "/assets/music/";

std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads go through vector::at, so an offset past the end throws std::out_of_range and does not
// read beyond the buffer.
uint32_t le16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint32_t>(b.at(at) | b.at(at + 1) << 8);
}
uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return le16(b, at) | le16(b, at + 2) << 16;
}

struct SampleInfo {
    bool present = false;
    bool loops = false;
    uint32_t loopLength = 0;
};

struct PlayedNote {
    int instrument;
    int note;
    int position;
    int row;
    int channel;
};

struct Module {
    std::vector<SampleInfo> samples; // index: instrument number - 1
    std::vector<PlayedNote> notes;   // every note the song starts, as the player resolves it
};

// Walks the module as the player does: patterns from offset 336, packed or plain cells, a note
// without an instrument restarting the channel's last one.
Module parseModule(const std::vector<uint8_t>& xm) {
    // Song length, channel count, pattern count and instrument count sit at offsets 64, 68, 70 and
    // 72. Only the low byte of the song length is kept.
    const uint32_t songLength = le16(xm, 64) & 0xFF;
    const uint32_t channels = le16(xm, 68);
    const uint32_t patternCount = le16(xm, 70);
    const uint32_t instrumentCount = le16(xm, 72);

    std::vector<size_t> patterns;
    // Each pattern has a 9-byte header whose bytes 7 and 8 give its data size, so the next pattern
    // starts 9 plus that size further on. The instruments follow the last pattern.
    size_t at = 336;
    for (uint32_t p = 0; p < patternCount; ++p) {
        patterns.push_back(at);
        at += 9 + le16(xm, at + 7);
    }

    Module module;
    for (uint32_t i = 0; i < instrumentCount; ++i) {
        const uint32_t headerSize = le32(xm, at);
        SampleInfo info;
        // A zero at offset 27 marks an instrument with no samples, recorded as absent. Otherwise
        // the sample header follows the instrument header: bit 0 of its byte 14 is taken as the
        // loop flag and bytes 8 to 11 as the loop length. The next instrument begins after one
        // sample header (its size at offset 29) and the first sample's data (its length at the
        // sample header's offset 0).
        if (le16(xm, at + 27) == 0) {
            at += headerSize;
        } else {
            const size_t sample = at + headerSize;
            info = {true, (xm.at(sample + 14) & 1) != 0, le32(xm, sample + 8)};
            at = sample + le32(xm, at + 29) + le32(xm, sample);
        }
        module.samples.push_back(info);
    }

    std::vector<int> lastInstrument(channels, 0);
    // Patterns are walked in order-table order from offset 80, so a pattern that appears twice in
    // the order has its notes recorded twice.
    for (uint32_t position = 0; position < songLength; ++position) {
        const size_t header = patterns.at(xm.at(80 + position));
        size_t cell = header + 9;
        const uint32_t rows = le16(xm, header + 5) & 0xFF;
        for (uint32_t row = 0; row < rows; ++row) {
            for (uint32_t ch = 0; ch < channels; ++ch) {
                uint8_t fields[5] = {};
                const uint8_t first = xm.at(cell++);
                // A first byte with bit 7 set is a mask: bits 0 to 4 say which of the five fields
                // (note, instrument, then three more) follow. Otherwise that byte is the note and
                // all four other fields follow.
                if (first & 0x80) {
                    for (int bit = 0; bit < 5; ++bit)
                        if (first & (1 << bit)) fields[bit] = xm.at(cell++);
                } else {
                    fields[0] = first;
                    for (int k = 1; k < 5; ++k)
                        fields[k] = xm.at(cell++);
                }
                // A zero note starts nothing, so its instrument field is ignored even when it is
                // set.
                if (fields[0] == 0) continue;
                if (fields[1] != 0) lastInstrument[ch] = fields[1];
                // A note that comes before any instrument on its channel is dropped.
                if (lastInstrument[ch] != 0)
                    module.notes.push_back({lastInstrument[ch], fields[0],
                                            static_cast<int>(position), static_cast<int>(row),
                                            static_cast<int>(ch)});
            }
        }
    }
    return module;
}

struct TuningLine {
    std::string kind; // loop, oneshot or unpitched
    uint32_t loopPoints = 0;
    uint32_t cycles = 0;
    double pointsPerCycle = 0.0;
};

// Blank lines and lines that start with '#' are skipped. A loop line's points per cycle is loop
// points divided by cycles, and a oneshot line gives the value directly. Any other kind leaves it
// at 0, which the pitch test treats as unpitched. A later line for the same instrument replaces an
// earlier one.
std::map<int, TuningLine> readTuning(const std::string& path) {
    std::map<int, TuningLine> lines;
    std::ifstream in(path);
    std::string text;
    while (std::getline(in, text)) {
        if (text.empty() || text[0] == '#') continue;
        std::istringstream fields(text);
        int instrument = 0;
        TuningLine line;
        fields >> instrument >> line.kind;
        if (line.kind == "loop") {
            fields >> line.loopPoints >> line.cycles;
            line.pointsPerCycle = static_cast<double>(line.loopPoints) / line.cycles;
        } else if (line.kind == "oneshot") {
            fields >> line.pointsPerCycle;
        }
        lines[instrument] = line;
    }
    return lines;
}

struct TuneTuning : ::testing::Test {
    // Both files are read again for each test. A missing module gives an empty byte vector, on
    // which parseModule's first at() read throws.
    Module module = parseModule(readBytes(kMusicDir + "ironfall.xm"));
    std::map<int, TuningLine> tuning = readTuning(kMusicDir + "tuning.txt");
};

TEST_F(TuneTuning, SideFileDescribesEveryShippedSample) {
    ASSERT_FALSE(module.notes.empty());
    // Instruments without a sample must be absent from tuning.txt. Each other instrument needs a
    // line whose kind matches its sample: a loop line's points must equal the shipped loop length,
    // a oneshot must not loop, and any other kind must be "unpitched".
    for (size_t i = 0; i < module.samples.size(); ++i) {
        const int instrument = static_cast<int>(i) + 1;
        const SampleInfo& sample = module.samples[i];
        const auto line = tuning.find(instrument);
        if (!sample.present) {
            EXPECT_EQ(line, tuning.end()) << "instrument " << instrument << " has no sample";
            continue;
        }
        ASSERT_NE(line, tuning.end()) << "instrument " << instrument << " is not in tuning.txt";
        if (line->second.kind == "loop") {
            // The loop's points per cycle only hold if the loop is the one the file shipped.
            EXPECT_TRUE(sample.loops) << "instrument " << instrument;
            EXPECT_EQ(sample.loopLength, line->second.loopPoints) << "instrument " << instrument;
            EXPECT_GT(line->second.cycles, 0u) << "instrument " << instrument;
        } else if (line->second.kind == "oneshot") {
            EXPECT_FALSE(sample.loops) << "instrument " << instrument;
            EXPECT_GT(line->second.pointsPerCycle, 1.0) << "instrument " << instrument;
        } else {
            EXPECT_EQ(line->second.kind, "unpitched") << "instrument " << instrument;
        }
    }
}

TEST_F(TuneTuning, EveryPitchedNoteSoundsWithinFifteenCents) {
    pc::Machine machine{pc::MachineConfig{}};
    services::ExtenderServices ext{machine.extender(), machine.ports(), machine.memory()};
    music::UltrasoundDriver driver{ext};
    driver.buildFrequencyTable();

    // Each instrument and note once, reported at the first place it plays.
    std::map<std::pair<int, int>, PlayedNote> distinct;
    // emplace keeps the first entry for each key, so each (instrument, note) pair is reported at
    // its earliest place in song order.
    for (const PlayedNote& n : module.notes)
        distinct.emplace(std::make_pair(n.instrument, n.note), n);

    int pitched = 0;
    for (const auto& [key, n] : distinct) {
        const auto line = tuning.find(n.instrument);
        ASSERT_NE(line, tuning.end()) << "instrument " << n.instrument << " is not in tuning.txt";
        // Zero points per cycle marks an unpitched line, which has no tuning to check.
        if (line->second.pointsPerCycle == 0.0) continue;
        ++pitched;
        // Worked example: note 49 gives 48 × 64 − 404 = 2668, which is table entry 2668 % 768 =
        // 364 shifted right by 12 − 2668 / 768 = 9.
        const int pitch = (n.note - 1) * 64 - 404;
        ASSERT_GE(pitch, 0) << "note " << n.note;
        // The table holds one octave at full size. Each octave lower shifts it right by one more
        // bit.
        const uint32_t fc = driver.FrequencyTable[pitch % 768] >> (12 - pitch / 768);
        // fc is 1024ths of a waveform point per output sample at 44,100 samples a second. fc 67,
        // for example, is 67 × 44100 / 1024 ≈ 2885.4 points per second, and dividing by points per
        // cycle gives hertz.
        const double hz = fc * 44100.0 / 1024.0 / line->second.pointsPerCycle;
        // This is a note number on the scale where 69 is A at 440 Hz. Its distance from the
        // nearest whole number, times 100, is the error in cents.
        const double semitones = 69.0 + 12.0 * std::log2(hz / 440.0);
        const double cents = 100.0 * (semitones - std::round(semitones));
        EXPECT_LE(std::fabs(cents), 15.0)
            << "instrument " << n.instrument << " note " << n.note << " at position " << n.position
            << " row " << n.row << " channel " << n.channel << ": " << hz << " Hz";
    }
    // At least one pitched note must have been checked, or the loop above proves nothing.
    EXPECT_GT(pitched, 0);
}

} // namespace
