/*
 * Parses the options, answers a bad command line with its error, the usage text and exit code 2,
 * prints the usage text for --help, and otherwise prepares and runs a ShowRunner with no front and
 * no live audio; a refused preparation or any std::exception gives 1.
 */
#include <cstdio>
#include <string>

#include "host/options.h"
#include "host/show_runner.h"

int main(int argc, char** argv) {
    const host::ParseResult parsed = host::parseOptions(argc, argv);
    if (!parsed.options) {
        std::fprintf(stderr, "sarvok: %s\n%s", parsed.error.c_str(), host::usageText());
        return 2;
    }
    const host::Options& options = *parsed.options;
    if (options.help) {
        std::fputs(host::usageText(), stdout);
        return 0;
    }
    try {
        host::ShowRunner runner(options, nullptr, nullptr);
        std::string why;
        if (!runner.prepare(why)) {
            std::fprintf(stderr, "sarvok: %s\n", why.c_str());
            return 1;
        }
        const int code = runner.run(why);
        if (code != 0 && !why.empty()) std::fprintf(stderr, "sarvok: %s\n", why.c_str());
        return code;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sarvok: %s\n", e.what());
        return 1;
    }
}
