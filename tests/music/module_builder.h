/*
 * Builds extended-module byte images for tests from a plain description: cells per row, an order
 * list, and per instrument an optional sample. buildModule writes the fixed header and the
 * 256-entry order table. It then packs each pattern cell by cell behind a presence mask, and
 * writes each instrument with its sample header and delta-coded points. Tests can therefore
 * compute the exact offset of everything the loader finds.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace testing_support {

// A zero field counts as absent and is left out when the cell is packed.
struct Cell {
    uint8_t note = 0;
    uint8_t instrument = 0;
    uint8_t volumeColumn = 0;
    uint8_t effect = 0;
    uint8_t param = 0;
};

using Row = std::vector<Cell>;
using Pattern = std::vector<Row>;

// points are the absolute 8-bit values; buildModule stores only the differences between
// neighbours.
struct Sample {
    std::vector<int8_t> points;
    uint32_t loopStart = 0;
    uint32_t loopLength = 0;
    bool loops = false;
    uint8_t otherTypeBits = 0; // 16-bit, ping-pong: what the player does not take
};

struct ModuleContent {
    uint8_t channels = 4;
    std::vector<uint8_t> order{0};
    uint8_t restart = 0;
    // The player needs at least one pattern and one instrument.
    std::vector<Pattern> patterns{Pattern{Row{}}};
    std::vector<std::optional<Sample>> instruments{std::nullopt}; // instrument 1 first
};

// Little-endian write of the low 16 bits of v.
inline void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

inline void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// A small extended module with every cell packed and samples delta-coded.
inline std::vector<uint8_t> buildModule(const ModuleContent& content) {
    std::vector<uint8_t> out;
    for (char c : std::string_view("Extended Module: "))
        out.push_back(static_cast<uint8_t>(c));
    // Padding puts 0x1A at offset 37 and the next field at 58. The puts that follow place song
    // length at 64, restart at 66, channels at 68, pattern and instrument counts at 70 and 72, and
    // the order table at 80, ending at 336.
    out.resize(37, 0);
    out.push_back(0x1A);
    out.resize(58, 0);
    put16(out, 0x0104);
    put32(out, 276);
    put16(out, static_cast<uint32_t>(content.order.size()));
    put16(out, content.restart);
    put16(out, content.channels);
    put16(out, static_cast<uint32_t>(content.patterns.size()));
    put16(out, static_cast<uint32_t>(content.instruments.size()));
    put16(out, 0);
    put16(out, 3);
    put16(out, 125);
    // The order table is always 256 bytes; unused entries are 0.
    for (size_t i = 0; i < 256; ++i)
        out.push_back(i < content.order.size() ? content.order[i] : 0);
    for (const Pattern& p : content.patterns) {
        std::vector<uint8_t> cells;
        for (const Row& row : p) {
            for (uint8_t ch = 0; ch < content.channels; ++ch) {
                // Channels that a short row leaves out pack as empty cells.
                const Cell c = ch < row.size() ? row[ch] : Cell{};
                const uint8_t fields[5] = {c.note, c.instrument, c.volumeColumn, c.effect, c.param};
                // Bit 7 marks a packed cell, and bit b is set when field b is present. Note and
                // instrument alone give 0x83, followed by just those two bytes.
                uint8_t mask = 0x80;
                for (int b = 0; b < 5; ++b)
                    if (fields[b]) mask = static_cast<uint8_t>(mask | (1 << b));
                cells.push_back(mask);
                for (uint8_t f : fields)
                    if (f) cells.push_back(f);
            }
        }
        // Pattern header: length 9, a zero byte, the row count at 5 and the packed size at 7; the
        // cells follow.
        put32(out, 9);
        out.push_back(0);
        put16(out, static_cast<uint32_t>(p.size()));
        put16(out, static_cast<uint32_t>(cells.size()));
        for (uint8_t b : cells)
            out.push_back(b);
    }
    for (const std::optional<Sample>& s : content.instruments) {
        const size_t start = out.size();
        // An instrument without a sample is just 33 bytes. With one, the header runs to 263 bytes
        // and the sample count at 27 is 1.
        put32(out, s ? 263 : 33);
        out.resize(start + 27, 0);
        put16(out, s ? 1 : 0);
        put32(out, 40);
        if (!s) continue;
        out.resize(start + 263, 0);
        put32(out, static_cast<uint32_t>(s->points.size()));
        put32(out, s->loopStart);
        put32(out, s->loopLength);
        out.push_back(64); // volume
        out.push_back(0);  // finetune
        // Bit 0 flags a loop; otherTypeBits adds type bits the player ignores.
        out.push_back(static_cast<uint8_t>((s->loops ? 0x01 : 0x00) | s->otherTypeBits));
        out.push_back(128);             // panning
        out.push_back(0);               // relative note
        out.push_back(0);               // reserved
        // The 22-byte name spans offsets 18 to 39 of the sample header; the loader overwrites its
        // first four bytes with the card address.
        out.resize(out.size() + 22, 0); // name
        int8_t last = 0;
        for (int8_t p : s->points) {
            // Each byte is the step from the previous point, wrapped to 8 bits; the first step is
            // taken from 0.
            out.push_back(static_cast<uint8_t>(p - last));
            last = p;
        }
    }
    return out;
}

} // namespace testing_support
