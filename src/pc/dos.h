#pragma once
#include <array>

#include "pc/file_source.h"
#include "pc/linear_memory.h"
#include "pc/real_mode_call.h"
#include "pc/sinks.h"

namespace pc {

// DOS int 21h as far as a program needs it: print a "$" string, and open,
// seek, read and close the files the machine's runner serves.
class Dos {
  public:
    static constexpr uint16_t kFileNotFound = 2;
    static constexpr uint16_t kTooManyOpenFiles = 4;
    static constexpr uint16_t kAccessDenied = 5;
    static constexpr uint16_t kInvalidHandle = 6;
    static constexpr uint16_t kInvalidFunction = 1;

    Dos(LinearMemory& memory, ConsoleSink* console, FileSource* files, TraceSink* trace);
    Dos(const Dos&) = delete;
    Dos& operator=(const Dos&) = delete;

    void interrupt21(RealModeCall& regs);

  private:
    static constexpr uint16_t kFirstHandle = 5; // 0 to 4 are the standard devices
    void print(RealModeCall& regs);
    void open(RealModeCall& regs);
    void seek(RealModeCall& regs);
    void read(RealModeCall& regs);
    void close(RealModeCall& regs);
    struct OpenFile {
        int file = FileSource::kNotServed;
        uint32_t position = 0;
    };
    OpenFile* openFile(uint16_t handle);
    static void fail(RealModeCall& regs, uint16_t code);
    // A trace event for every open: the name and the handle, 0 when it failed.
    void traceOpen(const char* name, uint16_t handle);

    LinearMemory& memory_;
    ConsoleSink* console_;
    FileSource* source_;
    TraceSink* trace_;
    std::array<OpenFile, 16> open_{};
};

} // namespace pc
