#pragma once

namespace host {

// A crash (SIGSEGV, SIGBUS, SIGFPE, SIGABRT: in a graphics driver whose display
// went away, say) removes the temporary files on its way out, then ends the
// process as it would have: through the handler that was there before (a
// sanitizer's), or by the same signal.
void removeTemporariesOnCrash();

} // namespace host
