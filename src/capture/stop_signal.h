#pragma once

namespace host {

// SIGINT, SIGTERM and SIGHUP ask the show to stop: it runs its normal
// shutdown at the end of the frame, and the process exits 128 + the signal's
// number, as a shell expects. A second one ends the process at once, after
// removing the temporary files. A stop signal that was ignored when the
// program started (nohup, a background job) stays ignored. SIGPIPE is
// ignored: a reader that went away is a failed write, reported as such.
void catchStopSignals();
// The first stop signal's number, 0 while none came.
int stopSignal();
inline bool stopSignalled() {
    return stopSignal() != 0;
}

} // namespace host
