/*
 * Drives one ShowRunner from preparation to its exit code, printing any failure with the program's
 * prefix and, for a fallback recording, where the recording went.
 */
#include "host/run_show.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include "host/show_runner.h"

namespace host {

int runShow(const Options& options, Front* front, pc::AudioSink* liveAudio) {
    ShowRunner runner(options, front, liveAudio);
    std::string why;
    // A refused preparation returns before run, so the show never starts.
    if (!runner.prepare(why)) {
        std::fprintf(stderr, "sarvok: %s\n", why.c_str());
        return 1;
    }
    const int code = runner.run(why);
    if (code != 0 && !why.empty()) std::fprintf(stderr, "sarvok: %s\n", why.c_str());
    if (code == 0 && options.recordInsteadOfWindow)
        std::fprintf(stderr, "sarvok: the show is recorded in %s\n",
                     std::filesystem::absolute(runner.recordedPath()).c_str());
    return code;
}

} // namespace host
