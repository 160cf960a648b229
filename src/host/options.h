#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host {

struct ScreenshotRequest {
    uint64_t frame;
    std::string path;
};

struct KeyRequest {
    uint64_t frame;
    uint8_t byte;
};

struct Options {
    bool headless = false;
    std::vector<ScreenshotRequest> screenshots;
    std::vector<KeyRequest> keys;
    std::optional<uint64_t> stopAfter;
    uint64_t startAt = 1; // the first frame the outputs get
    std::string tracePath;
    std::string wavPath;
    std::string captionsPath; // .vtt or .srt
    std::string recordPath;
    uint32_t recordScale = 4;
    std::string recordCodec; // a name video_codec.h knows; empty: the container's default
    bool noCaptions = false; // no subtitle track in a recording
    // A recording made because no window could open, into a free name claimed
    // for it (created empty): it replaces no file, and is removed if the run fails.
    bool recordInsteadOfWindow = false;
    bool noSound = false;
    std::optional<uint32_t> windowScale; // else the largest that fits 3/4 of the screen
    bool fullscreen = false;
    uint16_t gusPort = 0x220;
    bool help = false;
    bool version = false;
};

struct ParseResult {
    std::optional<Options> options;
    std::string error; // one line naming the option and the expected form
};

ParseResult parseOptions(int argc, const char* const* argv);
const char* usageLine();
const char* helpText();       // every option, each with an example
const char* programVersion(); // "1.0.0"

} // namespace host
