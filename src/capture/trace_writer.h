#pragma once
#include <cstdint>
#include <string>

#include "capture/output_file.h"
#include "pc/sinks.h"

namespace host {

// One JSON object per line: {"frame":N,"event":"NAME",...}. A pipe or device
// gets each line as it comes.
class TraceWriter {
  public:
    bool prepare(const std::string& path, std::string& why) {
        return file_.prepare(path, 64 * 1024, why);
    }
    bool open() { return file_.open(); }
    void event(uint64_t frame, const char* name, const pc::TraceField* fields, size_t count);
    OutputFile& file() { return file_; }

  private:
    void writeText(const char* s);
    void writeJsonString(const char* s);

    OutputFile file_;
};

} // namespace host
