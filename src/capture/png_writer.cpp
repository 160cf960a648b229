/*
 * Writes a frame as an indexed PNG: each DAC entry becomes an 8-bit palette byte, and the frame's
 * indices go in unchanged.
 */
#include "capture/png_writer.h"

#include <vector>

#include "capture/indexed_png.h"
#include "runner/colour.h"

namespace host {

bool writeIndexedPng(OutputFile& file, const pc::FrameView& frame) {
    uint8_t palette[768];
    for (int i = 0; i < 768; ++i)
        palette[i] = runner::dacTo8Bit(frame.dac768[i]);
    const std::vector<uint8_t> png =
        encodeIndexedPng(frame.pixels, frame.width, frame.rows, palette);
    return file.write(png.data(), png.size());
}

bool writeIndexedPng(const std::string& path, const pc::FrameView& frame, std::string& why) {
    OutputFile file;
    if (!file.prepare(path, 0, why)) return false;
    // On failure the reason comes from the file, and the destructor removes any uncommitted
    // temporary.
    if (file.open() && writeIndexedPng(file, frame) && file.commit()) return true;
    why = file.failure();
    return false;
}

} // namespace host
