#include "capture/crash_cleanup.h"

#include <csignal>
#include <iterator>

#include "capture/temporary_files.h"

namespace host {

namespace {

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGABRT};
struct sigaction before[std::size(kCrashSignals)];

extern "C" void onCrash(int number, siginfo_t* info, void*) {
    removeTemporaryFilesNow();
    for (size_t i = 0; i < std::size(kCrashSignals); ++i)
        if (kCrashSignals[i] == number) sigaction(number, &before[i], nullptr);
    // A fault happens again as the handler returns, now under the previous
    // disposition; a sent signal has to be sent again. Until the return it waits.
    if (info->si_code <= 0) raise(number);
}

} // namespace

void removeTemporariesOnCrash() {
    struct sigaction action {};
    action.sa_sigaction = onCrash;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(kCrashSignals); ++i)
        sigaction(kCrashSignals[i], &action, &before[i]);
}

} // namespace host
