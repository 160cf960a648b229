/*
 * Serves files by name from memory through the FileSource interface the machine's DOS reads. The
 * open method returns a file's position in insertion order, and size and read take that number as
 * their handle.
 */
#pragma once
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "pc/file_source.h"

namespace testing_support {

// Files for the machine's DOS, served by name from memory.
class MemoryFiles : public pc::FileSource {
  public:
    void add(std::string name, std::vector<uint8_t> bytes) {
        files_.emplace_back(std::move(name), std::move(bytes));
    }

    // The first file added under a name wins, and an unknown name gives kNotServed.
    int open(const char* name) override {
        for (size_t i = 0; i < files_.size(); ++i)
            if (files_[i].first == name) return static_cast<int>(i);
        return kNotServed;
    }
    // Handles are indexed without a check, so they must come from a successful open.
    uint32_t size(int file) const override {
        return static_cast<uint32_t>(files_[size_t(file)].second.size());
    }
    uint32_t read(int file, uint32_t offset, uint8_t* out, uint32_t count) const override {
        const std::vector<uint8_t>& bytes = files_[size_t(file)].second;
        // A read is clamped to the file's end. With a 10-byte file, offset 8 and count 5 copy 2
        // bytes, and any offset at or past 10 copies none.
        if (offset >= bytes.size()) return 0;
        count = std::min<uint32_t>(count, static_cast<uint32_t>(bytes.size()) - offset);
        std::memcpy(out, bytes.data() + offset, count);
        return count;
    }

  private:
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files_;
};

} // namespace testing_support
