/*
 * Declares a writer that opens a file, appends one event line per call with a frame number, name
 * and fields, and closes it; open and close report failure through why.
 */
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "pc/sinks.h"

namespace host {

// One JSON object per line: {"frame":N,"event":"NAME",...}, flushed as it goes.
class TraceWriter {
  public:
    TraceWriter() = default;
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;
    ~TraceWriter();
    bool open(const std::string& path, std::string& why);
    bool isOpen() const { return file_ != nullptr; }
    void event(uint64_t frame, const char* name, const pc::TraceField* fields, size_t count);
    bool close(std::string& why);

  private:
    std::FILE* file_ = nullptr;
    std::string path_;
};

} // namespace host
