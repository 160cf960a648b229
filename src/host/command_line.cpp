/*
 * Turns the command line into an exit code: a bad command line prints its error and the usage line
 * and returns 2 before --help or --version are looked at, help wins over version, and any
 * std::exception thrown by play becomes 1.
 */
#include "host/command_line.h"

#include <cstdio>
#include <exception>

namespace host {

int runCommandLine(int argc, char** argv, const char* builtWith, int (*play)(const Options&)) {
    const ParseResult parsed = parseOptions(argc, argv);
    if (!parsed.options) {
        std::fprintf(stderr, "sarvok: %s\n%s", parsed.error.c_str(), usageLine());
        return 2;
    }
    const Options& options = *parsed.options;
    if (options.help) {
        std::fputs(helpText(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("sarvok %s\n%s\n", programVersion(), builtWith);
        return 0;
    }
    try {
        return play(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sarvok: %s\n", e.what());
        return 1;
    }
}

} // namespace host
