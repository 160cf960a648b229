/*
 * Helpers for files that appear whole or not at all. A check before the show, a per-process
 * temporary name, and two ways to move a finished temporary file onto its final name: one replaces
 * an existing file and one refuses to. Callers write to temporaryPathFor(path) and then call
 * commitFile or commitNewFile, and nextFreeName picks an unused name for files the program names
 * itself.
 */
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
    // A file that does not exist yet needs write access to its directory: "out.png" checks ".",
    // "/out.png" checks "/", "a/b/out.png" checks "a/b".
    const size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "."
                            : slash == 0               ? "/"
                                                       : path.substr(0, slash);
    if (access(dir.c_str(), W_OK) == 0) return true;
    why = path + ": cannot create the file (" + dir + ": " + std::strerror(errno) + ")";
    return false;
}

std::string temporaryPathFor(const std::string& path) {
    // The process id keeps two runs writing the same path from sharing one temporary file, e.g.
    // "shot.png.part4242".
    return path + ".part" + std::to_string(getpid());
}

bool commitFile(const std::string& temporary, const std::string& path, std::string& why) {
    if (std::rename(temporary.c_str(), path.c_str()) == 0) return true;
    why = path + ": " + std::strerror(errno);
    std::remove(temporary.c_str());
    return false;
}

bool commitNewFile(const std::string& temporary, const std::string& path, bool& taken,
                   std::string& why) {
    // A hard link, unlike rename, refuses to replace what is there.
    taken = false;
    if (link(temporary.c_str(), path.c_str()) == 0) {
        std::remove(temporary.c_str());
        return true;
    }
    // Without hard links, the name is checked first and rename is used only when nothing is there.
    if (errno == EPERM || errno == EOPNOTSUPP) { // a file system without hard links
        if (access(path.c_str(), F_OK) != 0) return commitFile(temporary, path, why);
        errno = EEXIST;
    }
    if (errno == EEXIST) {
        taken = true;
        return false;
    }
    why = path + ": " + std::strerror(errno);
    std::remove(temporary.c_str());
    return false;
}

std::string nextFreeName(const std::string& stem, const std::string& extension) {
    std::string name = stem + extension;
    // Counts up until access finds no file: with "x.png" and "x-1.png" present, this returns
    // "x-2.png".
    for (unsigned n = 1; access(name.c_str(), F_OK) == 0; ++n)
        name = stem + "-" + std::to_string(n) + extension;
    return name;
}

} // namespace host
