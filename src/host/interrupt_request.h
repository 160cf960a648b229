#pragma once

namespace host {

// Ctrl-C (SIGINT) and SIGTERM become a request to stop the show, which then
// ends through its shutdown and leaves finished files; a second signal ends
// the process at once.
void catchInterrupts();
bool interruptRequested();

} // namespace host
