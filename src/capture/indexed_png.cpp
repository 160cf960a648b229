/*
 * Builds an 8-bit palette PNG in memory: a signature, then IHDR, PLTE, one IDAT and IEND, each
 * written by chunk with its length and CRC-32. Each row gets a leading filter byte 0, and
 * zlibStream compresses the rows into one deflate block with the fixed Huffman code. That block
 * uses only two kinds of match: a repeat of the previous byte (distance 1) and a copy of the row
 * above (distance rowBytes). The zlib trailer is the Adler-32 of the uncompressed rows.
 */
#include "capture/indexed_png.h"

#include <algorithm>
#include <array>

namespace host {

namespace {

// Big-endian, as PNG lengths and CRCs are.
void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}

// Built once on the first call and reused.
const std::array<uint32_t, 256>& crcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

void chunk(std::vector<uint8_t>& out, const char (&type)[5], const std::vector<uint8_t>& data) {
    put32(out, static_cast<uint32_t>(data.size()));
    // The CRC covers type and data but not the length, so it starts after the length.
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = start; i < out.size(); ++i)
        crc = crcTable()[(crc ^ out[i]) & 0xFF] ^ (crc >> 8);
    put32(out, crc ^ 0xFFFFFFFFu);
}

// Bits go out least significant first, as deflate wants them.
class BitWriter {
  public:
    explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}
    void bits(uint32_t value, int count) {
        for (int i = 0; i < count; ++i) {
            acc_ |= ((value >> i) & 1u) << used_;
            if (++used_ == 8) flushByte();
        }
    }
    // Huffman codes go out most significant bit first.
    void code(uint32_t value, int count) {
        // code(0b101, 3) sends 1, then 0, then 1 through bits.
        for (int i = count - 1; i >= 0; --i)
            bits(value >> i, 1);
    }
    void finish() {
        if (used_ > 0) flushByte();
    }

  private:
    void flushByte() {
        out_.push_back(static_cast<uint8_t>(acc_));
        acc_ = 0;
        used_ = 0;
    }
    std::vector<uint8_t>& out_;
    uint32_t acc_ = 0;
    int used_ = 0;
};

// The fixed literal/length code of deflate.
void literalOrLength(BitWriter& w, uint32_t symbol) {
    // Symbol 65 goes out as 0x71 in 8 bits; the end symbol 256 goes out as seven zero bits.
    if (symbol < 144)
        w.code(0x30 + symbol, 8);
    else if (symbol < 256)
        w.code(0x190 + symbol - 144, 9);
    else if (symbol < 280)
        w.code(symbol - 256, 7);
    else
        w.code(0xC0 + symbol - 280, 8);
}

constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                      15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                      67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t kDistanceBase[30] = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                        6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

void match(BitWriter& w, uint32_t length, uint32_t distance) {
    // This takes the largest base not above length: 12 gives index 8 (base 11), symbol 265, and
    // one extra bit of value 1.
    int l = 28;
    while (kLengthBase[l] > length)
        --l;
    literalOrLength(w, 257 + static_cast<uint32_t>(l));
    w.bits(length - kLengthBase[l], kLengthExtra[l]);
    int d = 29;
    while (kDistanceBase[d] > distance)
        --d;
    // Fixed distance codes are 5-bit Huffman codes, so they go most significant bit first, while
    // the extra bits go least significant first. Distance 321 gives code 16 (base 257) and 7 extra
    // bits of value 64.
    w.code(static_cast<uint32_t>(d), 5);
    w.bits(distance - kDistanceBase[d], kDistanceExtra[d]);
}

uint32_t matchLength(const std::vector<uint8_t>& data, size_t at, size_t distance) {
    // The source must already be written and lie inside deflate's 32768-byte window. The match may
    // overlap the bytes it copies, so distance 1 covers a whole run. The length is capped at
    // deflate's 258.
    if (distance == 0 || distance > at || distance > 32768) return 0;
    uint32_t n = 0;
    while (n < 258 && at + n < data.size() && data[at + n] == data[at + n - distance])
        ++n;
    return n;
}

// One fixed-code block. Screens are mostly runs and rows like the row above,
// so those two are the only matches looked for: quick, small and the same on
// every machine.
std::vector<uint8_t> zlibStream(const std::vector<uint8_t>& data, size_t rowBytes) {
    std::vector<uint8_t> out{0x78, 0x01};
    BitWriter w(out);
    w.bits(1, 1); // final block
    w.bits(1, 2); // fixed codes
    for (size_t at = 0; at < data.size();) {
        const uint32_t run = matchLength(data, at, 1);
        const uint32_t above = matchLength(data, at, rowBytes);
        // Deflate cannot code matches shorter than 3. On a tie the run is used.
        if (std::max(run, above) >= 3) {
            const bool useAbove = above > run;
            const uint32_t length = useAbove ? above : run;
            match(w, length, useAbove ? static_cast<uint32_t>(rowBytes) : 1);
            at += length;
        } else {
            literalOrLength(w, data[at]);
            ++at;
        }
    }
    // End of block, then padding to a whole byte before the trailer.
    literalOrLength(w, 256);
    w.finish();
    // Adler-32, the zlib trailer, taken over the filtered rows as given to deflate.
    uint32_t a = 1, b = 0;
    for (uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    put32(out, (b << 16) | a);
    return out;
}

} // namespace

std::vector<uint8_t> encodeIndexedPng(const uint8_t* pixels, uint32_t width, uint32_t height,
                                      const uint8_t (&palette)[768]) {
    std::vector<uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    put32(header, width);
    put32(header, height);
    header.insert(header.end(), {8, 3, 0, 0, 0}); // 8-bit palette, no interlace
    chunk(png, "IHDR", header);
    chunk(png, "PLTE", std::vector<uint8_t>(palette, palette + 768));
    // The filter byte is counted, so the row above is at distance width + 1, for example 321 for
    // width 320.
    const size_t rowBytes = size_t(width) + 1;
    std::vector<uint8_t> raw;
    raw.reserve(rowBytes * height);
    for (uint32_t y = 0; y < height; ++y) {
        raw.push_back(0); // no filter
        raw.insert(raw.end(), pixels + size_t(y) * width, pixels + size_t(y + 1) * width);
    }
    chunk(png, "IDAT", zlibStream(raw, rowBytes));
    // IEND carries no data, only its length, type and CRC.
    chunk(png, "IEND", {});
    return png;
}

} // namespace host
