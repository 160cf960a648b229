// The show for node: the native program's headless run, compiled to
// WebAssembly. Same options, same files (screenshots, WAV, trace, captions).
#include "host/command_line.h"
#include "host/native_outputs.h"

namespace {

// There is no window here: every run is headless, with or without the option.
int play(const host::Options& options) {
    return host::runShow(options, nullptr, nullptr);
}

} // namespace

int main(int argc, char** argv) {
    return host::runCommandLine(argc, argv,
                                "built for node with emscripten, without a window or video", play);
}
