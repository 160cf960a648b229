#pragma once
#include <array>
#include <cstdio>
#include <string>

#include "pc/linear_memory.h"
#include "pc/real_mode_call.h"
#include "pc/sinks.h"

namespace pc {

// DOS int 21h as far as a program needs it: print a "$" string, and open,
// seek, read and close files of one directory of the host.
class Dos {
  public:
    static constexpr uint16_t kFileNotFound = 2;
    static constexpr uint16_t kTooManyOpenFiles = 4;
    static constexpr uint16_t kAccessDenied = 5;
    static constexpr uint16_t kInvalidHandle = 6;
    static constexpr uint16_t kInvalidFunction = 1;

    Dos(LinearMemory& memory, ConsoleSink* console, std::string directory);
    ~Dos();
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
    std::FILE* file(uint16_t handle) const;
    static void fail(RealModeCall& regs, uint16_t code);

    LinearMemory& memory_;
    ConsoleSink* console_;
    std::string directory_;
    std::array<std::FILE*, 16> files_{};
};

} // namespace pc
