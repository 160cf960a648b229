#pragma once
#include <cstdint>

namespace pc {

// The files the machine's DOS can open, as whoever runs the machine serves
// them: read-only, by name, each a run of bytes of a known size. DOS keeps
// the handles and positions; the source only answers for bytes.
class FileSource {
  public:
    static constexpr int kNotServed = -1;

    virtual ~FileSource() = default;
    // The id of the file served under this DOS name, or kNotServed.
    virtual int open(const char* name) = 0;
    virtual uint32_t size(int file) const = 0;
    // Copies up to count bytes from offset; returns how many there were.
    virtual uint32_t read(int file, uint32_t offset, uint8_t* out, uint32_t count) const = 0;
};

} // namespace pc
