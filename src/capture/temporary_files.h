#pragma once
#include <cstddef>

namespace host {

// The temporary files that exist right now, so that a second stop signal can
// remove them before the process ends at once.
void reserveTemporaryFiles(size_t count); // before the show: no allocation later
void addTemporaryFile(const char* path);  // path stays valid until dropped
void dropTemporaryFile(const char* path);
// Safe inside a signal handler.
void removeTemporaryFilesNow();

} // namespace host
