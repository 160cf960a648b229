#pragma once
#include <string>

namespace host {

// Whether a file can be written at path, checked before the show starts.
bool canWrite(const std::string& path, std::string& why);

// Files are written under a temporary name and renamed when complete, so a
// failed run leaves nothing half-written.
std::string temporaryPathFor(const std::string& path);
bool commitFile(const std::string& temporary, const std::string& path, std::string& why);
// The same, but never replaces a file: when one of that name exists, taken is
// set and the temporary file stays as it is.
bool commitNewFile(const std::string& temporary, const std::string& path, bool& taken,
                   std::string& why);

// stem + extension, or the first of stem-1, stem-2 ... + extension that does not exist yet.
std::string nextFreeName(const std::string& stem, const std::string& extension);

} // namespace host
