// The show for node: the native program's headless run, compiled to
// WebAssembly. Same options, same files (screenshots, WAV, trace, captions).
#include <cstdio>
#include <exception>

#include "host/native_outputs.h"
#include "host/options.h"

int main(int argc, char** argv) {
    const host::ParseResult parsed = host::parseOptions(argc, argv);
    if (!parsed.options) {
        std::fprintf(stderr, "sarvok: %s\n%s", parsed.error.c_str(), host::usageLine());
        return 2;
    }
    const host::Options& options = *parsed.options;
    if (options.help) {
        std::fputs(host::helpText(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("sarvok %s\nbuilt for node with emscripten, without a window or video\n",
                    host::programVersion());
        return 0;
    }
    // There is no window here: every run is headless, with or without the option.
    try {
        return host::runShow(options, nullptr, nullptr);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sarvok: %s\n", e.what());
        return 1;
    }
}
