/*
 * Walks an extended module's bytes in file order (header, then each pattern, then each instrument
 * with its sample) and throws an AssetError at the first field outside what the show's player
 * handles. SubsetCheck carries the read offset through its steps: checkHeader fills the channel,
 * pattern and instrument counts the later steps rely on, so run calls it first, and checkPattern
 * and checkInstrument each return the offset just past what they read. Sample lengths are summed
 * across instruments, and which instruments carry a sample is recorded, for the checks that end
 * run.
 */
#include "module_subset.h"

#include <cstdio>

#include "asset_error.h"

namespace assetpack {
namespace {

// The header size is read at offset 60 and must be 276, so the header ends at 336; this also
// covers the order table at 80, which holds at most 256 entries (80 + 256 = 336).
constexpr size_t HeaderEnd = 336; // 60 + 276: the player takes the first pattern from here
constexpr uint32_t HeaderSize = 276;
constexpr uint32_t PatternHeaderLength = 9;
constexpr uint32_t SampleHeaderSize = 40;
constexpr unsigned MaxChannels = 32;
constexpr unsigned MaxPatterns = 256;
constexpr unsigned MaxInstruments = 128;
constexpr unsigned MaxRows = 255;
constexpr unsigned LowestNote = 8; // below it the pitch rule leaves the table
constexpr unsigned HighestNote = 96;
constexpr unsigned KeyOff = 97;
constexpr unsigned SoundEffectInstrument = 24; // the opening scene's own
constexpr unsigned FirstSoundEffectInstrument = 1;
constexpr uint32_t MaxSampleBytes = 256 * 1024;

// Values up to 255 give at most "0xFF", which fits the 8-byte buffer with its terminator.
std::string hex(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

class SubsetCheck {
  public:
    SubsetCheck(const std::vector<uint8_t>& bytes, const std::string& path)
        : bytes_(bytes), path_(path) {}

    void run() {
        checkHeader();
        // Patterns are read from the fixed header end; the header-size check makes that the true
        // end.
        size_t at = HeaderEnd;
        for (unsigned p = 0; p < patterns_; ++p)
            at = checkPattern(p, at);
        uint32_t sampleBytes = 0;
        // Instruments are numbered from 1 so that hasSample_ is indexed by the same number a
        // pattern cell uses.
        for (unsigned i = 1; i <= instruments_; ++i)
            at = checkInstrument(i, at, sampleBytes);
        // Checked only after every instrument is read, because the limit applies to the sum of all
        // sample lengths.
        if (sampleBytes > MaxSampleBytes)
            fail(std::to_string(sampleBytes) + " bytes of sample data; at most " +
                 std::to_string(MaxSampleBytes) + " (256 KB) go on the card");
        // Both instruments must carry a sample. A module with fewer than 24 instruments never sets
        // hasSample_[24], so it fails here.
        for (unsigned i : {FirstSoundEffectInstrument, SoundEffectInstrument})
            if (!hasSample_[i])
                fail("instrument " + std::to_string(i) +
                     " has no sample; the opening scene plays it as a sound effect");
    }

  private:
    [[noreturn]] void fail(const std::string& what) const { throw assetError(path_, what); }

    // Compares length with the bytes left after at, so at + length is never computed and cannot
    // overflow.
    void need(size_t at, size_t length, const std::string& what) const {
        if (at > bytes_.size() || length > bytes_.size() - at)
            fail(what + " runs past the end of the file (" + std::to_string(bytes_.size()) +
                 " bytes)");
    }
    // Little-endian reads with no bounds check of their own; each caller covers the bytes with
    // need first.
    unsigned u8(size_t at) const { return bytes_[at]; }
    unsigned u16(size_t at) const { return bytes_[at] | (unsigned(bytes_[at + 1]) << 8); }
    uint32_t u32(size_t at) const { return u16(at) | (uint32_t(u16(at + 2)) << 16); }

    void checkHeader() {
        // One need covers the signature, the counts at 64..73 and the full 256-entry order table,
        // so the reads below need no further checks.
        need(0, HeaderEnd, "the module header");
        if (std::string(bytes_.begin(), bytes_.begin() + 17) != "Extended Module: ")
            fail("not an extended module: it does not begin with \"Extended Module: \"");
        if (u32(60) != HeaderSize)
            fail("header size " + std::to_string(u32(60)) + "; the player takes it as " +
                 std::to_string(HeaderSize));
        const unsigned songLength = u16(64);
        channels_ = u16(68);
        patterns_ = u16(70);
        instruments_ = u16(72);
        if (songLength < 1 || songLength > 256)
            fail("song length " + std::to_string(songLength) + "; the order table holds 1 to 256");
        if (channels_ < 1 || channels_ > MaxChannels)
            fail(std::to_string(channels_) + " channels; the player has 1 to " +
                 std::to_string(MaxChannels));
        if (patterns_ < 1 || patterns_ > MaxPatterns)
            fail(std::to_string(patterns_) + " patterns; the player takes 1 to " +
                 std::to_string(MaxPatterns));
        if (instruments_ < 1 || instruments_ > MaxInstruments)
            fail(std::to_string(instruments_) + " instruments; the player takes 1 to " +
                 std::to_string(MaxInstruments));
        // With 4 patterns, an order entry of 4 or more fails, since patterns are numbered from 0.
        for (unsigned pos = 0; pos < songLength; ++pos)
            if (u8(80 + pos) >= patterns_)
                fail("order position " + std::to_string(pos) + " names pattern " +
                     std::to_string(u8(80 + pos)) + "; the module has " +
                     std::to_string(patterns_) + " patterns");
    }

    // Pattern header: a u32 header length at the start, the row count at +5 and the packed size of
    // the cells at +7; returns the offset just past the cells.
    size_t checkPattern(unsigned p, size_t at) const {
        const std::string name = "pattern " + std::to_string(p);
        need(at, PatternHeaderLength, name + "'s header");
        if (u32(at) != PatternHeaderLength)
            fail(name + ": header length " + std::to_string(u32(at)) + "; the player takes it as " +
                 std::to_string(PatternHeaderLength));
        const unsigned rows = u16(at + 5);
        const unsigned size = u16(at + 7);
        if (rows < 1 || rows > MaxRows)
            fail(name + ": " + std::to_string(rows) + " rows; the player plays 1 to " +
                 std::to_string(MaxRows));
        if (size == 0)
            fail(name +
                 ": stored empty (packed size 0); the player reads every cell, so store "
                 "its " +
                 std::to_string(rows) + " rows");
        // Cells begin right after the 9-byte pattern header, and need has already proved the
        // packed size lies inside the file.
        const size_t cells = at + PatternHeaderLength;
        need(cells, size, name);
        size_t c = cells;
        // Each row holds one cell per channel, and each cell must stay inside the pattern's packed
        // bytes.
        for (unsigned row = 0; row < rows; ++row)
            for (unsigned ch = 1; ch <= channels_; ++ch)
                c = checkCell(name + ", row " + std::to_string(row) + ", channel " +
                                  std::to_string(ch),
                              c, cells + size);
        // Leftover bytes fail too: 64 rows of 4 channels, each cell packed as a lone 0x80 byte,
        // take 256 bytes, so a packed size of 260 fails here.
        if (c != cells + size)
            fail(name + ": its cells take " + std::to_string(c - cells) + " of its " +
                 std::to_string(size) + " bytes");
        return cells + size;
    }

    // A first byte with bit 7 set is a mask whose bits 0..4 select which of note, instrument,
    // volume, effect and parameter follow; otherwise that byte is the note and all four others
    // follow. Fields left out stay 0, so 0x83 0x31 0x02 gives note 49, instrument 2.
    size_t checkCell(const std::string& place, size_t at, size_t end) const {
        unsigned fields[5] = {};
        auto take = [&](unsigned& field) {
            // Bounded by the pattern's end rather than the file's; that end already lies inside
            // the file.
            if (at >= end) fail(place + ": the cell runs past the end of its pattern");
            field = u8(at++);
        };
        unsigned first = 0;
        take(first);
        if (first & 0x80) {
            for (int bit = 0; bit < 5; ++bit)
                if (first & (1u << bit)) take(fields[bit]);
        } else {
            fields[0] = first;
            for (int i = 1; i < 5; ++i)
                take(fields[i]);
        }
        const unsigned note = fields[0], instrument = fields[1], volume = fields[2],
                       effect = fields[3], param = fields[4];
        // Tested before the range check so key-off gets its own message rather than an
        // out-of-range one.
        if (note == KeyOff)
            fail(place + ": key-off (note 97); the player starts the sample again instead");
        if (note != 0 && (note < LowestNote || note > HighestNote))
            fail(place + ": note " + std::to_string(note) + "; the player plays notes " +
                 std::to_string(LowestNote) + " to " + std::to_string(HighestNote));
        if (instrument == SoundEffectInstrument)
            fail(place + ": instrument 24 is the opening scene's sound effect; no pattern may "
                         "play it");
        // Instrument 0 in a cell means none and always passes.
        if (instrument > instruments_)
            fail(place + ": instrument " + std::to_string(instrument) + "; the module has " +
                 std::to_string(instruments_));
        if (volume != 0)
            fail(place + ": volume column " + hex(volume) +
                 "; the player ignores it, use effect 0x0C instead");
        // Effect 0 with a nonzero parameter counts as an effect and fails.
        const bool none = effect == 0 && param == 0;
        if (!none && effect != 0x0A && effect != 0x0C && effect != 0x0F)
            fail(place + ": effect " + hex(effect) + " " + hex(param) +
                 "; the player knows only 0x0A (volume slide), 0x0C (set volume) and 0x0F "
                 "(speed, ignored)");
        return at;
    }

    // Instrument header: a u32 size at the start and the sample count at +27; with a sample, the
    // sample header size follows at +29. The sample header starts size bytes in, and the sample
    // data follows its 40 bytes.
    size_t checkInstrument(unsigned i, size_t at, uint32_t& sampleBytes) {
        const std::string name = "instrument " + std::to_string(i);
        need(at, 29, name + "'s header");
        const uint32_t size = u32(at);
        const unsigned samples = u16(at + 27);
        // Without a sample the instrument is skipped by its size; requiring at least 29 keeps the
        // offset past the fields just read. hasSample_ stays false.
        if (samples == 0) {
            if (size < 29) fail(name + ": header size " + std::to_string(size) + "; at least 29");
            return at + size;
        }
        if (samples > 1)
            fail(name + ": " + std::to_string(samples) + " samples; the player plays one");
        need(at, 33, name + "'s header");
        // At least 33 so the sample header, which starts size bytes in, lies past the u32 at +29.
        if (size < 33) fail(name + ": header size " + std::to_string(size) + "; at least 33");
        if (u32(at + 29) != SampleHeaderSize)
            fail(name + ": sample header size " + std::to_string(u32(at + 29)) +
                 "; the player reads " + std::to_string(SampleHeaderSize));
        const size_t header = at + size;
        need(header, SampleHeaderSize, name + "'s sample header");
        const uint32_t length = u32(header);
        const uint32_t loopStart = u32(header + 4);
        const uint32_t loopLength = u32(header + 8);
        // Bit 4 marks 16-bit data; bits 0..1 give the loop type, 0 none and 1 forward, so 2 and 3
        // both fail.
        const unsigned type = u8(header + 14);
        if (type & 0x10) fail(name + ": 16-bit sample; the player plays 8-bit samples only");
        if ((type & 0x03) > 0x01)
            fail(name + ": ping-pong loop; the player plays forward loops only");
        // Only forward loops are checked. The subtraction follows the loopStart test, so it cannot
        // wrap; a 1000-byte sample looping from 900 for 200 bytes fails.
        if ((type & 0x01) &&
            (loopLength == 0 || loopStart > length || loopLength > length - loopStart))
            fail(name + ": loop from " + std::to_string(loopStart) + " for " +
                 std::to_string(loopLength) + " bytes; it must lie inside the sample's " +
                 std::to_string(length) + " bytes");
        need(header + SampleHeaderSize, length, name + "'s sample data");
        sampleBytes += length;
        hasSample_[i] = true;
        return header + SampleHeaderSize + length;
    }

    // Held by reference, so a SubsetCheck must not outlive the bytes and path it was built on.
    const std::vector<uint8_t>& bytes_;
    const std::string& path_;
    unsigned channels_ = 0;
    unsigned patterns_ = 0;
    unsigned instruments_ = 0;
    // Index 0 is never set, since instruments are numbered 1..128.
    bool hasSample_[MaxInstruments + 1] = {};
};

} // namespace

// A temporary SubsetCheck lives only for this call, inside the caller's bytes and path.
void checkModuleSubset(const std::vector<uint8_t>& module, const std::string& path) {
    SubsetCheck(module, path).run();
}

} // namespace assetpack
