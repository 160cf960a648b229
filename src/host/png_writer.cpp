#include "host/png_writer.h"

#include <cstdio>

#include "host/indexed_png.h"
#include "host/output_file.h"
#include "runner/colour.h"

namespace host {

bool writeIndexedPng(const std::string& path, const pc::FrameView& frame, std::string& why) {
    uint8_t palette[768];
    for (int i = 0; i < 768; ++i)
        palette[i] = runner::dacTo8Bit(frame.dac768[i]);
    const std::vector<uint8_t> png =
        encodeIndexedPng(frame.pixels, frame.width, frame.rows, palette);
    const std::string temporary = temporaryPathFor(path);
    std::FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) {
        why = path + ": cannot write";
        return false;
    }
    const bool written = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    if (std::fclose(f) != 0 || !written) {
        std::remove(temporary.c_str());
        why = path + ": writing the PNG failed";
        return false;
    }
    return commitFile(temporary, path, why);
}

} // namespace host
