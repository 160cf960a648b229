#pragma once
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace testing_support {

struct CommandResult {
    int code;           // exit code, or -1 when the command did not exit
    std::string output; // standard output and standard error together
};

// Runs program with args from folder dir through the shell.
inline CommandResult runIn(const std::string& dir, const std::string& program,
                           const std::string& args) {
    const std::string command = "cd '" + dir + "' && '" + program + "' " + args + " 2>&1";
    CommandResult r{-1, ""};
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    char buffer[512];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        r.output.append(buffer, n);
    const int status = pclose(pipe);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Runs a shell script from folder dir with $S set to program.
inline CommandResult runScriptIn(const std::string& dir, const std::string& program,
                                 const std::string& script) {
    return runIn(dir, "/bin/sh", "-c 'S=\"" + program + "\"; " + script + "'");
}

} // namespace testing_support
