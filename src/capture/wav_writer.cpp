/*
 * Writes 16-bit stereo PCM at 44,100 Hz as a WAV file through an OutputFile. open() writes a
 * 44-byte header first; writeAudio() converts samples to little-endian bytes in blocks and counts
 * frames; complete() writes the header again with the real lengths, then closes. A stream gets the
 * largest lengths at open, because its header cannot be rewritten.
 */
#include "capture/wav_writer.h"

#include <algorithm>

namespace host {

namespace {

// 4294967295 − 36 = 4294967259 data bytes, so the RIFF length (36 + data) still fits in 32 bits.
constexpr uint32_t kHeaderBytes = 44;
// The RIFF length field counts all but its first 8 bytes in 32 bits.
constexpr uint64_t kMostDataBytes = UINT32_MAX - (kHeaderBytes - 8);

// Writes little-endian whatever the host's byte order, as WAV requires.
void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void header(uint8_t (&h)[kHeaderBytes], uint32_t dataBytes) {
    const uint8_t text[] = {'R', 'I', 'F', 'F', 0,  0, 0, 0, 'W', 'A', 'V', 'E',
                            'f', 'm', 't', ' ', 16, 0, 0, 0, 1,   0,   2,   0};
    for (size_t i = 0; i < sizeof text; ++i)
        h[i] = text[i];
    // Sample rate 44100, byte rate 44100 × 4 = 176400, and a block align of 4 bytes per stereo
    // frame follow.
    put32(h + 4, (kHeaderBytes - 8) + dataBytes);
    put32(h + 24, 44100);
    put32(h + 28, 44100 * 4);
    put16(h + 32, 4);
    put16(h + 34, 16);
    h[36] = 'd';
    h[37] = 'a';
    h[38] = 't';
    h[39] = 'a';
    put32(h + 40, dataBytes);
}

} // namespace

bool WavWriter::open() {
    if (!file_.open()) return false;
    uint8_t h[kHeaderBytes];
    // A seekable file gets 0 until complete() rewrites the header.
    header(h, file_.streamsThrough() ? static_cast<uint32_t>(kMostDataBytes) : 0);
    return file_.write(h, sizeof h);
}

void WavWriter::writeAudio(const int16_t* frames, size_t frameCount) {
    if (file_.failed()) return;
    // A frame is 4 bytes, so about 1,073,741,814 frames fit: roughly 6 h 46 min of sound.
    if ((frames_ + frameCount) * 4 > kMostDataBytes) {
        file_.fail("the sound would pass 4 GiB, the most a WAV file holds; stop the show "
                   "earlier with --stop-after");
        return;
    }
    // 4096 bytes hold 1024 frames. Casting to uint16_t keeps the two's-complement bits of negative
    // samples.
    uint8_t block[4096];
    size_t done = 0;
    while (done < frameCount) {
        const size_t n = std::min(frameCount - done, sizeof block / 4);
        for (size_t i = 0; i < n * 2; ++i)
            put16(block + 2 * i, static_cast<uint16_t>(frames[done * 2 + i]));
        if (!file_.write(block, n * 4)) return;
        done += n;
    }
    // Counted only after every block was written, so a failed write leaves frames_ unchanged.
    frames_ += frameCount;
}

bool WavWriter::complete() {
    if (!file_.failed()) {
        uint8_t h[kHeaderBytes];
        header(h, static_cast<uint32_t>(frames_ * 4));
        // A pipe cannot take the header back; it already holds "until the end".
        file_.rewrite(0, h, sizeof h);
    }
    // Closed even after a failure, with the header left as it was.
    return file_.close();
}

} // namespace host
