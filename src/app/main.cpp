#include <cstdio>
#include <exception>

#include "capture/crash_cleanup.h"
#include "capture/stop_signal.h"
#include "capture/video_recorder.h"
#include "host/native_outputs.h"
#include "host/options.h"
#include "window/play_in_window.h"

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
        std::printf("sarvok %s\nbuilt with %s and %s\n", host::programVersion(),
                    host::windowLibraryVersion().c_str(),
                    host::VideoRecorder::libraryVersion().c_str());
        return 0;
    }
    host::catchStopSignals();
    host::removeTemporariesOnCrash();
    try {
        if (options.headless) return host::runShow(options, nullptr, nullptr);
        return host::playInWindow(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sarvok: %s\n", e.what());
        return 1;
    }
}
