#include "host/output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace host {

bool canWrite(const std::string& path, std::string& why) {
    if (access(path.c_str(), F_OK) == 0) {
        if (access(path.c_str(), W_OK) == 0) return true;
        why = path + ": " + std::strerror(errno);
        return false;
    }
    const size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "."
                            : slash == 0               ? "/"
                                                       : path.substr(0, slash);
    if (access(dir.c_str(), W_OK) == 0) return true;
    why = path + ": cannot create the file (" + dir + ": " + std::strerror(errno) + ")";
    return false;
}

std::string temporaryPathFor(const std::string& path) {
    return path + ".part" + std::to_string(getpid());
}

bool commitFile(const std::string& temporary, const std::string& path, std::string& why) {
    if (std::rename(temporary.c_str(), path.c_str()) == 0) return true;
    why = path + ": " + std::strerror(errno);
    std::remove(temporary.c_str());
    return false;
}

} // namespace host
