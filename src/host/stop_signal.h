#pragma once

namespace host {

// SIGINT and SIGTERM ask the show to stop: it runs its normal shutdown at the
// end of the frame and the process exits 0.
void catchStopSignals();
bool stopSignalled();

} // namespace host
