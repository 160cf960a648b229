#pragma once
#include <string>

namespace host {

// Whether a file can be written at path, checked before the show starts.
bool canWrite(const std::string& path, std::string& why);

// Files are written under a temporary name and renamed when complete, so a
// failed run leaves nothing half-written.
std::string temporaryPathFor(const std::string& path);
bool commitFile(const std::string& temporary, const std::string& path, std::string& why);

} // namespace host
