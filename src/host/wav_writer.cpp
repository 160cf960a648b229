/*
 * Writes 44,100 Hz stereo 16-bit PCM as a RIFF WAVE file in three steps. open() writes a header
 * with a zero data size to a temporary file. writeAudio() appends frames and counts them. finish()
 * rewrites the header with the real sizes, then commits the temporary file to the target path. A
 * failed write sets failed_, after which writes stop and finish() removes the temporary.
 */
#include "host/wav_writer.h"

#include <cstdint>

#include "host/output_file.h"

namespace host {

namespace {

void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void header(uint8_t (&h)[44], uint32_t dataBytes) {
    const uint8_t text[] = {'R', 'I', 'F', 'F', 0,  0, 0, 0, 'W', 'A', 'V', 'E',
                            'f', 'm', 't', ' ', 16, 0, 0, 0, 1,   0,   2,   0};
    for (size_t i = 0; i < sizeof text; ++i)
        h[i] = text[i];
    // The RIFF size counts everything after its own field: 36 header bytes plus the data. So 1,000
    // frames give 4,000 data bytes and a size of 4,036.
    put32(h + 4, 36 + dataBytes);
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

WavWriter::~WavWriter() {
    if (file_) {
        std::fclose(file_);
        // Still open here means finish() never ran, so the unfinished temporary file is deleted.
        std::remove(temporary_.c_str());
    }
}

bool WavWriter::open(const std::string& path, std::string& why) {
    path_ = path;
    temporary_ = temporaryPathFor(path);
    file_ = std::fopen(temporary_.c_str(), "wb");
    if (!file_) {
        why = path + ": cannot write";
        return false;
    }
    uint8_t h[44];
    header(h, 0);
    failed_ = std::fwrite(h, 1, sizeof h, file_) != sizeof h;
    return true;
}

void WavWriter::writeAudio(const int16_t* frames, size_t frameCount) {
    if (!file_ || failed_) return;
    uint8_t block[4096];
    size_t done = 0;
    while (done < frameCount) {
        // At most 1,024 frames a pass, since the 4,096-byte block holds four bytes per stereo
        // frame.
        const size_t n = std::min(frameCount - done, sizeof block / 4);
        for (size_t i = 0; i < n * 2; ++i)
            put16(block + 2 * i, static_cast<uint16_t>(frames[done * 2 + i]));
        failed_ = std::fwrite(block, 4, n, file_) != n;
        if (failed_) return;
        done += n;
    }
    frames_ += frameCount;
}

bool WavWriter::finish(std::string& why) {
    const uint64_t bytes = frames_ * 4;
    uint8_t h[44];
    header(h, static_cast<uint32_t>(bytes));
    if (!failed_)
        failed_ = std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(h, 1, 44, file_) != 44;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (failed_ || !closed || bytes > UINT32_MAX - 36) {
        std::remove(temporary_.c_str());
        why = path_ + ": writing the WAV file failed";
        return false;
    }
    return commitFile(temporary_, path_, why);
}

} // namespace host
