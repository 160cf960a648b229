#include "capture/stop_signal.h"

#include <csignal>
#include <initializer_list>
#include <unistd.h>

#include "capture/temporary_files.h"

namespace host {

namespace {

volatile std::sig_atomic_t signalled = 0;

extern "C" void onStopSignal(int number) {
    if (signalled == 0) {
        signalled = number;
        return;
    }
    removeTemporaryFilesNow();
    _exit(128 + number);
}

} // namespace

void catchStopSignals() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    for (const int number : {SIGINT, SIGTERM, SIGHUP}) {
        // Ignored when we started (nohup, a shell's background job): whoever
        // started us meant it, so it stays ignored.
        struct sigaction before {};
        if (sigaction(number, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        sigaction(number, &action, nullptr);
    }
    std::signal(SIGPIPE, SIG_IGN);
}

int stopSignal() {
    return signalled;
}

} // namespace host
