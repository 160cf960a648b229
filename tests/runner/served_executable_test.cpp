/*
 * Checks that the core serves the show's own executable to the emulated DOS. One test drives DOS
 * calls straight through the extender's real-mode interrupt 0x21 and keeps the traced opens. The
 * other starts the built program from the root folder. Opens drops every output except the
 * dos_open traces. dos() loads AX to DX and points DS at the segment of 0x20000, so each name or
 * buffer in these calls is an offset from that address.
 */
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "runner/core_runner.h"
#include "support/run_command.h"

namespace {

struct Opens : runner::Outputs {
    std::vector<std::string> seen;
    void frame(uint64_t, const pc::FrameView&) override {}
    void audio(const int16_t*, size_t) override {}
    void console(const char*, size_t) override {}
    // Only two-field dos_open traces are kept, written as "name=number".
    void trace(uint64_t, const char* name, const pc::TraceField* f, size_t n) override {
        if (std::string(name) == "dos_open" && n == 2)
            seen.push_back(std::string(f[0].text) + "=" + std::to_string(f[1].number));
    }
};

pc::RealModeCall dos(pc::Machine& m, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0,
                     uint16_t dx = 0) {
    pc::RealModeCall r{};
    r.eax = ax;
    r.ebx = bx;
    r.ecx = cx;
    r.edx = dx;
    // With DX 0 the name is read at 0x20000; with DX 0x100 a read lands at 0x20100.
    r.ds = pc::realModeSegment(0x20000);
    m.extender().realModeInterrupt(0x21, r);
    return r;
}

// Whatever the process's folder, DOS finds the show's own file: the core
// serves it from memory, load image and picture block.
TEST(ServedExecutable, DosOpensItByItsNameAndReadsTheBlockAfterTheLoadImage) {
    const uint8_t block[] = {9, 8, 7, 6, 5};
    runner::RunConfig config;
    config.pictureBlock = block;
    Opens opens;
    runner::CoreRunner core(config, opens);
    pc::Machine& m = core.machine();
    std::memcpy(m.memory().at(0x20000), "sarvok.exe", 11);
    // AH 3Dh opens the file, with AL 0 for reading only.
    const pc::RealModeCall open = dos(m, 0x3D00, 0, 0, 0);
    ASSERT_FALSE(open.carry());
    // AX 4202h seeks to the end with a zero offset in CX:DX, and DX:AX returns the position. That
    // is the 392,311-byte load image plus the 5-byte block, 392,316.
    const pc::RealModeCall end = dos(m, 0x4202, open.ax());
    EXPECT_EQ(end.ax() | uint32_t(end.dx()) << 16, 392311u + sizeof block);
    // 392,311 is 0x0005_FC77.
    dos(m, 0x4200, open.ax(), 0x0005, 0xFC77);
    // After the seek to 392,311, only the block's 5 bytes are left, so the 100 bytes asked for
    // give AX 5.
    const pc::RealModeCall read = dos(m, 0x3F00, open.ax(), 100, 0x100);
    EXPECT_EQ(read.ax(), sizeof block);
    EXPECT_EQ(std::memcmp(m.memory().at(0x20100), block, sizeof block), 0);
    EXPECT_FALSE(dos(m, 0x3E00, open.ax()).carry());
    ASSERT_EQ(opens.seen.size(), 1u);
    EXPECT_EQ(opens.seen[0], "sarvok.exe=5");
}

TEST(ServedExecutable, TheProgramRunsFromAnyFolder) {
    const testing_support::CommandResult r =
        testing_support::runIn("/", SARVOK_BINARY, "--headless --no-sound --stop-after 30");
    EXPECT_EQ(r.code, 0) << r.output;
}

} // namespace
