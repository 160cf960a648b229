#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace host {

// One file the program writes. A regular file, new or existing, is written
// to a temporary file created exclusively beside it and renamed over it only
// by commit(), so that a failed or stopped run leaves the old file as it
// was. A device, a pipe or standard output ("-") is written straight
// through. A link is followed to the file it names.
class OutputFile {
  public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile(); // an uncommitted temporary file is removed

    // Settles where path's bytes will go, before the show starts: refuses a
    // directory, a missing or unwritable place, with the system's reason.
    // Opens nothing; the check of a file's place creates and removes a
    // temporary file there. bufferSize 0 writes each piece as it comes.
    bool prepare(const std::string& path, size_t bufferSize, std::string& why);
    // Creates the temporary file or opens the device; a pipe's open waits
    // for its reader. Allocates nothing. False when it failed, or when a stop
    // signal ended the wait or came before it (interrupted(), not a failure).
    bool open();
    bool interrupted() const { return interrupted_; }
    bool write(const void* data, size_t size);
    bool put(char c) { return write(&c, 1); }
    // Writes what is buffered; a stream's reader sees it now.
    bool flush();
    // Overwrites bytes already written (a header); false on a stream.
    bool rewrite(uint64_t offset, const void* data, size_t size);
    // Moves the write position as lseek does (a muxer going back to fill in
    // sizes); -1 on a stream, which cannot go back.
    int64_t seek(int64_t offset, int whence);
    bool streamsThrough() const { return streams_; }
    // Writes the rest and closes; a temporary file stays unpublished.
    bool close();
    // Closes; the temporary file replaces the asked file.
    bool commit();
    // Closes and removes the temporary file; the asked file stays as it was.
    void discard();
    // Marks the file failed with a reason of the caller's.
    void fail(const std::string& reason);

    bool failed() const { return !failure_.empty(); }
    // "PATH: what went wrong (system's reason)" once failed.
    const std::string& failure() const { return failure_; }
    const std::string& path() const { return path_; }

  private:
    bool failWithErrno(const char* what);
    bool drain();
    void closeFile();

    std::string path_;      // as asked, for messages
    std::string target_;    // the file renamed over: links followed
    std::string temporary_; // template "DIR/.NAME.XXXXXX", then the name made
    int fd_ = -1;
    bool streams_ = false;
    bool pipe_ = false; // a FIFO, which waits for its reader
    bool madeTemporary_ = false;
    bool interrupted_ = false;
    unsigned mode_ = 0666; // of the file that is replaced, or as the umask allows
    std::vector<uint8_t> buffer_;
    size_t buffered_ = 0;
    std::string failure_;
};

// Two outputs aimed at one file: the two names (the earlier first), or empty
// ones. "-" is standard output; links, "." and hard links are looked through.
std::pair<std::string, std::string> sameFileTwice(const std::vector<std::string>& paths);

// stem + extension, or the first of stem-1, stem-2 ... + extension that does not exist yet.
std::string nextFreeName(const std::string& stem, const std::string& extension);
// The same name, claimed: created empty and exclusively, so that a run started
// at the same moment takes the next one. Empty (with why) when none can be made.
std::string claimFreeName(const std::string& stem, const std::string& extension, std::string& why);

} // namespace host
