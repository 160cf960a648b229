#include "host/stop_signal.h"

#include <csignal>

namespace host {

namespace {

volatile std::sig_atomic_t signalled = 0;

extern "C" void onStopSignal(int) {
    signalled = 1;
}

} // namespace

void catchStopSignals() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // Once only: should the shutdown hang, a second Ctrl-C ends the process.
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool stopSignalled() {
    return signalled != 0;
}

} // namespace host
