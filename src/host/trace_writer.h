#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "pc/sinks.h"

namespace host {

// One JSON object per line: {"frame":N,"event":"NAME",...}, flushed as it goes.
class TraceWriter : public pc::TraceSink {
  public:
    explicit TraceWriter(const uint64_t& frame) : frame_(frame) {}
    ~TraceWriter() override;
    bool open(const std::string& path, std::string& why);
    bool isOpen() const { return file_ != nullptr; }
    void event(const char* name, const pc::TraceField* fields, size_t count) override;
    bool close(std::string& why);

  private:
    const uint64_t& frame_;
    std::FILE* file_ = nullptr;
    std::string path_;
};

} // namespace host
