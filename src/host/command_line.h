#pragma once
#include "host/options.h"

namespace host {

// The command line the native program and the node build share: parses the
// options, answers --help and --version, says what went wrong on standard
// error and returns the exit code (2 for a bad command line). `builtWith` is
// the version's second line; `play` runs the show with the options.
int runCommandLine(int argc, char** argv, const char* builtWith, int (*play)(const Options&));

} // namespace host
