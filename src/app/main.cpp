/*
 * Parses the command line through runCommandLine, which calls play with the options. play installs
 * the stop-signal and crash handlers, then runs the show either headless or in a window. The
 * version text joins the window and video libraries.
 */
#include <string>

#include "capture/crash_cleanup.h"
#include "capture/stop_signal.h"
#include "capture/video_recorder.h"
#include "host/command_line.h"
#include "host/native_outputs.h"
#include "window/play_in_window.h"

namespace {

int play(const host::Options& options) {
    host::catchStopSignals();
    host::removeTemporariesOnCrash();
    if (options.headless) return host::runShow(options, nullptr, nullptr);
    return host::playInWindow(options);
}

} // namespace

int main(int argc, char** argv) {
    const std::string builtWith = "built with " + host::windowLibraryVersion() + " and " +
                                  host::VideoRecorder::libraryVersion();
    return host::runCommandLine(argc, argv, builtWith.c_str(), play);
}
