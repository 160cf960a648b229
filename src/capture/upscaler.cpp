/*
 * Converts a palette-indexed picture into encoder pictures enlarged by the whole factor scale_.
 * expandedRow maps an output row to source indices, with kOutside, one past the 256 palette
 * entries, marking what the source does not cover; toBgr0 and toYuv420 look each index up in a
 * 257-entry table whose last entry is black, while toPal8 writes indices directly and fills the
 * uncovered area with a black palette index. Each method computes only output rows whose y is a
 * multiple of scale_ and copies the row above for the rest, so row 0 is always computed first.
 * rowA_ and rowB_ are scratch rows of the output width.
 */
#include "capture/upscaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "runner/colour.h"

namespace host {

namespace {

using runner::dacTo8Bit;

constexpr uint16_t kOutside = 256;
constexpr size_t kEntries = 257; // the palette, then black for kOutside

// Rounds to the nearest integer, then clamps to 0..255.
uint8_t clampByte(double v) {
    const long r = std::lround(v);
    return static_cast<uint8_t>(r < 0 ? 0 : r > 255 ? 255 : r);
}

struct Yuv {
    uint8_t y, u, v;
};

// Limited range: white (255, 255, 255) gives Y = 16 + 219 = 235 and U = V = 128, since each chroma
// row of coefficients sums to zero; black gives 16, 128, 128.
Yuv bt601(uint8_t r, uint8_t g, uint8_t b) {
    return {clampByte(16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255),
            clampByte(128 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255),
            clampByte(128 + (112.0 * r - 93.786 * g - 18.214 * b) / 255)};
}

} // namespace

// Both scratch rows hold one index per output column.
Upscaler::Upscaler(uint32_t scale, uint32_t outWidth, uint32_t outHeight)
    : scale_(scale), outWidth_(outWidth), outHeight_(outHeight), rowA_(outWidth), rowB_(outWidth) {}

const uint16_t* Upscaler::expandedRow(const pc::FrameView& p, uint32_t y,
                                      std::vector<uint16_t>& row) {
    // Example: with scale 3, output row 7 comes from source row 2.
    const uint32_t sy = y / scale_;
    uint32_t x = 0;
    if (sy < p.rows) {
        const uint8_t* src = p.pixels + size_t(sy) * p.width;
        // Only source pixels whose whole block fits are filled here. With width 320, scale 3 and
        // an output 962 wide, all 320 fit, columns 960 and 961 become kOutside; were the source
        // 330 wide, those two columns would instead take src[320].
        const uint32_t whole = std::min(p.width, outWidth_ / scale_);
        for (uint32_t sx = 0; sx < whole; ++sx, x += scale_)
            std::fill_n(row.begin() + x, scale_, src[sx]);
        // sx stays at whole, so every remaining column repeats that one cut pixel.
        for (uint32_t sx = whole; sx < p.width && x < outWidth_; ++x) // a part pixel at the edge
            row[x] = src[sx];
    }
    // Rows past the source's rows are kOutside across.
    for (; x < outWidth_; ++x)
        row[x] = kOutside;
    return row.data();
}

void Upscaler::toBgr0(const pc::FrameView& p, uint8_t* data, int linesize) {
    // Zeroed first, so the kOutside entry reads as black.
    uint32_t colour[kEntries] = {};
    runner::dacToPixels(p.dac768, colour, runner::PixelOrder::Argb);
    const size_t bytes = size_t(outWidth_) * 4;
    for (uint32_t y = 0; y < outHeight_; ++y) {
        uint8_t* line = data + size_t(y) * size_t(linesize);
        // Relies on the line above having been filled in this same call.
        if (y % scale_ != 0) { // the same source row as the line above
            std::memcpy(line, line - linesize, bytes);
            continue;
        }
        const uint16_t* row = expandedRow(p, y, rowA_);
        for (uint32_t x = 0; x < outWidth_; ++x) {
            const uint32_t c = colour[row[x]];
            std::memcpy(line + 4 * size_t(x), &c,
                        4); // little-endian: B, G, R and a byte BGR0 ignores
        }
    }
}

// The search runs downwards, so the lowest black index wins: with indices 0 and 16 both black,
// outside is 0; with none, it stays 0.
void Upscaler::toPal8(const pc::FrameView& p, uint8_t* data, int linesize, uint32_t palette[256]) {
    uint8_t outside = 0; // past a smaller picture: black, where the palette has it
    for (size_t i = 256; i-- > 0;) {
        // Opaque alpha, then red, green and blue each widened by dacTo8Bit.
        palette[i] = 0xFF000000u | uint32_t(dacTo8Bit(p.dac768[3 * i])) << 16 |
                     uint32_t(dacTo8Bit(p.dac768[3 * i + 1])) << 8 | dacTo8Bit(p.dac768[3 * i + 2]);
        if (palette[i] == 0xFF000000u) outside = static_cast<uint8_t>(i);
    }
    for (uint32_t y = 0; y < outHeight_; ++y) {
        uint8_t* line = data + size_t(y) * size_t(linesize);
        if (y % scale_ != 0) { // the same source row as the line above
            std::memcpy(line, line - linesize, outWidth_);
            continue;
        }
        const uint32_t sy = y / scale_;
        // The covered width, zero for rows past the source: a source 330 wide at scale 3 in an
        // output 960 wide covers 960.
        const uint32_t inside = sy < p.rows ? std::min(p.width * scale_, outWidth_) : 0;
        const uint8_t* src = p.pixels + size_t(sy) * p.width;
        for (uint32_t x = 0; x < inside; x += scale_)
            std::memset(line + x, src[x / scale_], std::min(scale_, inside - x));
        std::memset(line + inside, outside, outWidth_ - inside);
    }
}

void Upscaler::toYuv420(const pc::FrameView& p, uint8_t* const planes[3], const int linesizes[3]) {
    Yuv table[kEntries];
    for (size_t i = 0; i < 256; ++i)
        table[i] = bt601(dacTo8Bit(p.dac768[3 * i]), dacTo8Bit(p.dac768[3 * i + 1]),
                         dacTo8Bit(p.dac768[3 * i + 2]));
    // Pixels outside the source become the limited-range black 16, 128, 128.
    table[kOutside] = bt601(0, 0, 0);

    for (uint32_t y = 0; y < outHeight_; ++y) {
        uint8_t* line = planes[0] + size_t(y) * size_t(linesizes[0]);
        if (y % scale_ != 0) { // the same source row as the line above
            std::memcpy(line, line - linesizes[0], outWidth_);
            continue;
        }
        const uint16_t* row = expandedRow(p, y, rowA_);
        for (uint32_t x = 0; x < outWidth_; ++x)
            line[x] = table[row[x]].y;
    }

    // Rounded up so an odd last column or row still gets a chroma sample, reusing its own pixel as
    // the pair.
    const uint32_t chromaWidth = (outWidth_ + 1) / 2;
    const uint32_t chromaHeight = (outHeight_ + 1) / 2;
    // The source rows used by the last computed chroma row; the maximum value makes sure the first
    // one is computed.
    uint32_t lastTop = UINT32_MAX;
    uint32_t lastBottom = UINT32_MAX;
    for (uint32_t cy = 0; cy < chromaHeight; ++cy) {
        const uint32_t y0 = 2 * cy;
        const uint32_t y1 = y0 + 1 < outHeight_ ? y0 + 1 : y0;
        uint8_t* u = planes[1] + size_t(cy) * size_t(linesizes[1]);
        uint8_t* v = planes[2] + size_t(cy) * size_t(linesizes[2]);
        // A chroma row is copied only when both its output rows map to the same source rows as the
        // one above. With scale 4, chroma row 1 (rows 2 and 3, source 0 and 0) is a copy of row 0;
        // with scale 3, chroma row 1 (source rows 0 and 1) is computed.
        if (y0 / scale_ == lastTop && y1 / scale_ == lastBottom) {
            std::memcpy(u, u - linesizes[1], chromaWidth);
            std::memcpy(v, v - linesizes[2], chromaWidth);
            continue;
        }
        lastTop = y0 / scale_;
        lastBottom = y1 / scale_;
        // Two scratch rows, because both must stay valid while the block is averaged.
        const uint16_t* top = expandedRow(p, y0, rowA_);
        const uint16_t* bottom = expandedRow(p, y1, rowB_);
        for (uint32_t cx = 0; cx < chromaWidth; ++cx) {
            const uint32_t x0 = 2 * cx;
            const uint32_t x1 = x0 + 1 < outWidth_ ? x0 + 1 : x0;
            const uint16_t a = top[x0], b = top[x1], c = bottom[x0], d = bottom[x1];
            // The same result as the average, since (4v + 2) / 4 is v, without the arithmetic.
            if (a == b && a == c && a == d) { // one source pixel: nothing to mix
                u[cx] = table[a].u;
                v[cx] = table[a].v;
                continue;
            }
            // Adding 2 before dividing by 4 rounds to nearest.
            u[cx] =
                static_cast<uint8_t>((table[a].u + table[b].u + table[c].u + table[d].u + 2) / 4);
            v[cx] =
                static_cast<uint8_t>((table[a].v + table[b].v + table[c].v + table[d].v + 2) / 4);
        }
    }
}

} // namespace host
