/*
 * Writes OutputFile through POSIX calls. prepare follows links and sorts the target into a stream
 * (standard output, a device or a pipe) or a regular file; for a regular file it checks, with a
 * throwaway mkstemp, that a temporary can be made beside it. open then opens the stream or creates
 * the temporary. write gathers bytes in buffer_, and drain sends them with writeAll. commit closes
 * the file and renames the temporary over the target, while discard and the destructor remove it.
 * The first failure is kept in failure_, and every later write returns false. The free functions
 * catch two outputs aimed at one file and pick numbered names that are not yet taken.
 */
#include "capture/output_file.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

#include "capture/stop_signal.h"
#include "capture/temporary_files.h"

namespace host {

namespace {

// The umask can only be read by setting it, so it is set to 0 and restored at once; umask 022
// gives 0644.
mode_t newFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

std::string directoryOf(const std::string& path) {
    // "a/b" gives "a", "/x" gives "/", and "x" gives ".".
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "DIR/.NAME.XXXXXX", with NAME cut short where the whole would pass the
// longest name the folder's file system allows.
std::string temporaryTemplate(const std::string& target) {
    const std::string directory = directoryOf(target);
    std::string name = nameOf(target);
    const long longest = pathconf(directory.c_str(), _PC_NAME_MAX);
    // 8 leaves room for the leading dot and ".XXXXXX": with a 255 limit, the name is cut to 247.
    const size_t room = (longest > 0 ? static_cast<size_t>(longest) : 255) - 8;
    if (name.size() > room) name.resize(room);
    return directory + "/." + name + ".XXXXXX";
}

// A pipe opens for writing once it has a reader: wait for one, but not past a
// stop signal, whether it came before the wait or during it.
int openWhenRead(const std::string& path) {
    for (;;) {
        // With O_NONBLOCK, opening a FIFO for writing fails with ENXIO while it has no reader, so
        // it is retried every 10 ms.
        const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd >= 0) {
            // Blocking is restored so that writes wait for the reader.
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            return fd;
        }
        if (errno != ENXIO && errno != EINTR) return -1;
        if (stopSignalled()) {
            errno = EINTR;
            return -1;
        }
        usleep(10000);
    }
}

bool writeAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        // Partial writes continue from where they stopped, and EINTR retries. A zero return counts
        // as failure so the loop cannot spin.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace

OutputFile::~OutputFile() {
    discard();
}

bool OutputFile::prepare(const std::string& path, size_t bufferSize, std::string& why) {
    path_ = path;
    target_ = path;
    // refuse returns false, so `return refuse(...)` fills why and fails in one step.
    const auto refuse = [&](const char* reason) {
        why = path + ": cannot write: " + reason;
        return false;
    };
    // The buffer is allocated here so that open allocates nothing.
    buffer_.assign(bufferSize, 0);
    if (path == "-") {
        streams_ = true;
        return true;
    }
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0) {
        // target_ becomes the resolved path, so commit renames over the file the link names, not
        // over the link. st is refilled with that file's type and mode.
        if (S_ISLNK(st.st_mode)) {
            char real[PATH_MAX];
            if (!realpath(path.c_str(), real) || stat(real, &st) != 0)
                return refuse(
                    (std::string("the link leads nowhere (") + std::strerror(errno) + ")").c_str());
            target_ = real;
        }
        if (S_ISDIR(st.st_mode)) return refuse(std::strerror(EISDIR));
        if (access(target_.c_str(), W_OK) != 0) return refuse(std::strerror(errno));
        // Writable devices and FIFOs are written in place, with no temporary file.
        if (!S_ISREG(st.st_mode)) {
            streams_ = true;
            pipe_ = S_ISFIFO(st.st_mode);
            return true;
        }
        // The temporary takes the replaced file's permission bits.
        mode_ = st.st_mode & 07777;
    } else if (errno != ENOENT) {
        return refuse(std::strerror(errno));
    } else {
        mode_ = newFileMode();
    }
    temporary_ = temporaryTemplate(target_);
    std::string probe = temporary_;
    // The probe only shows that the directory accepts new files. temporary_ keeps the template for
    // open.
    const int fd = mkstemp(probe.data());
    if (fd < 0) return refuse(std::strerror(errno));
    ::close(fd);
    unlink(probe.c_str());
    return true;
}

bool OutputFile::open() {
    if (path_ == "-") {
        fd_ = STDOUT_FILENO;
        return true;
    }
    if (streams_) {
        fd_ = pipe_ ? openWhenRead(target_)
                    : ::open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        // EINTR here counts as a stop, not as a failure.
        if (fd_ < 0 && errno == EINTR) { // a stop signal
            interrupted_ = true;
            return false;
        }
        return fd_ >= 0 || failWithErrno("cannot write");
    }
    // mkstemp creates with O_EXCL: a file or link planted at the name fails it.
    fd_ = mkstemp(temporary_.data());
    if (fd_ < 0) return failWithErrno("cannot write");
    madeTemporary_ = true;
    addTemporaryFile(temporary_.c_str());
    // mkstemp creates the file with mode 0600, so the saved mode is applied.
    if (fchmod(fd_, static_cast<mode_t>(mode_)) != 0) return failWithErrno("cannot write");
    return true;
}

bool OutputFile::write(const void* data, size_t size) {
    if (failed() || fd_ < 0) return false;
    if (size == 0) return true;
    const auto* bytes = static_cast<const uint8_t*>(data);
    // Buffer 4096 with 100 bytes held and 4000 arriving: the 100 are drained, and the recursive
    // call then buffers the 4000. With a zero-size buffer every piece goes straight to writeAll.
    if (buffered_ + size <= buffer_.size()) {
        std::memcpy(buffer_.data() + buffered_, bytes, size);
        buffered_ += size;
        return true;
    }
    if (!drain()) return false;
    if (size < buffer_.size()) return write(data, size);
    return writeAll(fd_, bytes, size) || failWithErrno("writing failed");
}

bool OutputFile::drain() {
    if (buffered_ == 0) return true;
    const size_t size = buffered_;
    // The count is cleared before writing, so a failed drain is never sent again.
    buffered_ = 0;
    return writeAll(fd_, buffer_.data(), size) || failWithErrno("writing failed");
}

bool OutputFile::flush() {
    if (failed() || fd_ < 0) return false;
    return drain();
}

bool OutputFile::rewrite(uint64_t offset, const void* data, size_t size) {
    if (!flush()) return false;
    // pwrite leaves the file position alone, so later writes still append.
    const ssize_t n = pwrite(fd_, data, size, static_cast<off_t>(offset));
    if (n == static_cast<ssize_t>(size)) return true;
    // This does not mark the file failed.
    if (n < 0 && errno == ESPIPE) return false; // a pipe: the reader has the bytes
    return failWithErrno("writing failed");
}

int64_t OutputFile::seek(int64_t offset, int whence) {
    // Flushing first puts the buffered bytes at the old position before it moves.
    if (streams_ || !flush()) return -1;
    const off_t at = lseek(fd_, static_cast<off_t>(offset), whence);
    if (at < 0) failWithErrno("writing failed");
    return at;
}

bool OutputFile::close() {
    if (fd_ < 0) return !failed();
    // A drain error is recorded in failure_, so the return below reflects it.
    if (!failed()) drain();
    // Standard output is never closed.
    const bool closed = fd_ == STDOUT_FILENO || ::close(fd_) == 0;
    fd_ = -1;
    buffered_ = 0;
    if (!closed) failWithErrno("writing failed");
    return !failed();
}

bool OutputFile::commit() {
    if (!close()) {
        discard();
        return false;
    }
    if (!madeTemporary_) return true;
    // The temporary sits in the target's directory, so rename replaces the target in one step.
    if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
        failWithErrno("cannot replace it");
        discard();
        return false;
    }
    // Cleared so that a later discard, such as the destructor's, does not touch the published
    // file.
    madeTemporary_ = false;
    dropTemporaryFile(temporary_.c_str());
    return true;
}

void OutputFile::discard() {
    closeFile();
    if (madeTemporary_) {
        unlink(temporary_.c_str());
        dropTemporaryFile(temporary_.c_str());
        madeTemporary_ = false;
    }
}

void OutputFile::closeFile() {
    if (fd_ >= 0 && fd_ != STDOUT_FILENO) ::close(fd_);
    fd_ = -1;
    buffered_ = 0;
}

void OutputFile::fail(const std::string& reason) {
    // Only the first reason is kept.
    if (!failed()) failure_ = (path_ == "-" ? "standard output" : path_) + ": " + reason;
}

bool OutputFile::failWithErrno(const char* what) {
    fail(std::string(what) + " (" + std::strerror(errno) + ")");
    return false;
}

// Two checks run. The canonical name catches "./a" against "a", even for files that do not exist
// yet, and the device and inode pair catches hard links. "-" is compared by name only.
std::pair<std::string, std::string> sameFileTwice(const std::vector<std::string>& paths) {
    std::map<std::string, std::string> byName;
    std::map<std::pair<dev_t, ino_t>, std::string> byFile;
    for (const std::string& path : paths) {
        std::string key = path;
        if (path != "-") {
            std::error_code error;
            const auto canonical =
                std::filesystem::weakly_canonical(std::filesystem::absolute(path), error);
            if (!error) key = canonical.string();
            struct stat st {};
            if (stat(path.c_str(), &st) == 0) {
                const auto [at, added] = byFile.emplace(std::pair{st.st_dev, st.st_ino}, path);
                if (!added) return {at->second, path};
            }
        }
        const auto [at, added] = byName.emplace(key, path);
        if (!added) return {at->second, path};
    }
    return {};
}

std::string nextFreeName(const std::string& stem, const std::string& extension) {
    std::string name = stem + extension;
    // "clip" and ".gif" try clip.gif, then clip-1.gif, clip-2.gif and so on.
    for (unsigned n = 1; access(name.c_str(), F_OK) == 0; ++n)
        name = stem + "-" + std::to_string(n) + extension;
    return name;
}

std::string claimFreeName(const std::string& stem, const std::string& extension, std::string& why) {
    std::string name = stem + extension;
    for (unsigned n = 1;; ++n) {
        // O_EXCL makes the creation itself the check. EEXIST moves on to the next number, and any
        // other error stops the search.
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return name;
        }
        if (errno != EEXIST) {
            why = name + ": cannot write: " + std::strerror(errno);
            return "";
        }
        name = stem + "-" + std::to_string(n) + extension;
    }
}

} // namespace host
