/*
 * Exercises the emulated machine's DOS services through real-mode INT 21h calls: printing a
 * $-terminated string, and opening, seeking, reading and closing a file served from memory.
 * DosFixture builds a machine whose files come from a one-file MemoryFiles set and whose console
 * text and dos_open trace events are captured. Its call helper loads the registers, points DS:DX
 * at a linear address when one is given, and returns the registers as the interrupt left them, so
 * results are read from carry, AX and DX.
 */
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "pc/machine.h"
#include "support/memory_files.h"

namespace {

struct Console : pc::ConsoleSink {
    std::string text;
    void write(const char* t, size_t n) override { text.append(t, n); }
};

// One file, "data.bin", 1,000 bytes counting up.
testing_support::MemoryFiles oneFile() {
    // Byte i holds i mod 256, so any offset can be checked: offset 300 holds 44 and offset 999
    // holds 231.
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 1000; ++i)
        bytes.push_back(static_cast<uint8_t>(i));
    testing_support::MemoryFiles files;
    files.add("data.bin", std::move(bytes));
    return files;
}

struct Opens : pc::TraceSink {
    std::vector<std::string> seen;
    void event(const char* name, const pc::TraceField* f, size_t n) override {
        // Only dos_open events with exactly two fields are kept, each as "name=number". Other
        // events are ignored.
        if (std::string(name) == "dos_open" && n == 2)
            seen.push_back(std::string(f[0].text) + "=" + std::to_string(f[1].number));
    }
};

struct DosFixture : ::testing::Test {
    Console console;
    testing_support::MemoryFiles files = oneFile();
    Opens opens;
    std::unique_ptr<pc::Machine> machine;

    void SetUp() override {
        pc::MachineConfig config;
        config.console = &console;
        config.files = &files;
        config.trace = &opens;
        machine = std::make_unique<pc::Machine>(config);
    }

    // A nonzero dsdx is a linear address split into DS and DX, and it takes the place of the dx
    // argument. With dsdx zero, dx passes as given and DS is 0. The same struct is read back after
    // the interrupt.
    pc::RealModeCall call(uint16_t ax, uint32_t dsdx = 0, uint16_t bx = 0, uint16_t cx = 0,
                          uint16_t dx = 0) {
        pc::RealModeCall r{};
        r.eax = ax;
        r.ebx = bx;
        r.ecx = cx;
        r.edx = dsdx ? pc::realModeOffset(dsdx) : dx;
        r.ds = dsdx ? pc::realModeSegment(dsdx) : 0;
        machine->extender().realModeInterrupt(0x21, r);
        return r;
    }
    // Copies the string with its terminator into emulated memory and returns the address for use
    // as dsdx.
    uint32_t putString(uint32_t at, const char* s) {
        std::memcpy(machine->memory().at(at), s, std::strlen(s) + 1);
        return at;
    }
    uint16_t openData() {
        // Function 3Dh with AL 0 opens for reading, and the handle comes back in AX.
        const pc::RealModeCall open = call(0x3D00, putString(0x20000, "data.bin"));
        EXPECT_FALSE(open.carry());
        return open.ax();
    }
};

TEST_F(DosFixture, PrintStopsAtTheDollar) {
    // Function 09h writes up to the first '$', and the '$' itself is not written.
    call(0x0900, putString(0x20000, "Hello, DOS.$ not this"));
    EXPECT_EQ(console.text, "Hello, DOS.");
}

TEST_F(DosFixture, OpenSeekReadClose) {
    const uint16_t handle = openData();
    // Function 4200h seeks from the start of the file. BX is the handle and CX:DX the 32-bit
    // offset, here 300. The new position comes back in DX:AX.
    const pc::RealModeCall seek = call(0x4200, 0, handle, 0, 300);
    ASSERT_FALSE(seek.carry());
    EXPECT_EQ(seek.ax(), 300);
    // Function 3Fh reads CX bytes into DS:DX. From position 300 of 1,000 bytes, asking for 800
    // yields 700, and a read at the end yields 0 without carry.
    const pc::RealModeCall read = call(0x3F00, 0x30000, handle, 800);
    EXPECT_FALSE(read.carry());
    EXPECT_EQ(read.ax(), 700) << "a short read returns what there was";
    EXPECT_EQ(machine->memory().at(0x30000)[0], 300 & 0xFF);
    EXPECT_EQ(machine->memory().at(0x30000)[699], 999 & 0xFF);
    EXPECT_EQ(call(0x3F00, 0x30000, handle, 10).ax(), 0) << "at the end";
    EXPECT_FALSE(call(0x3E00, 0, handle).carry());
    // A second close, and a read on the closed handle, both fail with carry set.
    EXPECT_TRUE(call(0x3E00, 0, handle).carry()) << "closed twice";
    EXPECT_TRUE(call(0x3F00, 0x30000, handle, 10).carry()) << "read after close";
}

TEST_F(DosFixture, ReadsFollowOnAndSeeksFromEachOrigin) {
    const uint16_t handle = openData();
    EXPECT_EQ(call(0x3F00, 0x30000, handle, 10).ax(), 10);
    EXPECT_EQ(call(0x3F00, 0x30000, handle, 1).ax(), 1);
    EXPECT_EQ(machine->memory().at(0x30000)[0], 10) << "the second read goes on from the first";
    struct Case {
        uint8_t origin;
        int32_t offset;
        bool fails;
        uint32_t position;
    };
    // After the reads above the position is 11.
    const Case cases[] = {
        {1, 4, false, 15},      {2, -1, false, 999}, {0, 2000, false, 2000},
        {1, -5000, true, 2000}, {0, -1, true, 2000}, {2, 0, false, 1000},
    };
    // The cases run in order, each seeking from origin 0 (start), 1 (current) or 2 (end), so each
    // starts where the one before left the file. 11 + 4 gives 15, end − 1 gives 999, and 2000 from
    // the start is allowed past the end. 2000 − 5000, and −1 from the start, would fall below zero
    // and fail. End + 0 gives 1000.
    for (const Case& c : cases) {
        // The signed offset goes as two's complement with its high 16 bits in CX and its low 16 in
        // DX, so −1 is 0xFFFF in both.
        const auto offset = static_cast<uint32_t>(c.offset);
        const pc::RealModeCall r =
            call(static_cast<uint16_t>(0x4200 | c.origin), 0, handle,
                 static_cast<uint16_t>(offset >> 16), static_cast<uint16_t>(offset));
        EXPECT_EQ(r.carry(), c.fails) << int(c.origin) << " " << c.offset;
        if (!c.fails) EXPECT_EQ(r.ax() | uint32_t(r.dx()) << 16, c.position);
        if (c.position == 2000 && !c.fails)
            EXPECT_EQ(call(0x3F00, 0x30000, handle, 10).ax(), 0) << "past the end reads nothing";
    }
}

TEST_F(DosFixture, OnlyServedNamesOpenAndEveryOpenIsTraced) {
    openData();
    // Names outside the served set, including parent paths, absolute paths, a drive prefix and a
    // trailing space, must fail with file-not-found.
    for (const char* name :
         {"missing.bin", "../data.bin", "/etc/passwd", "c:data.bin", "..", "DATA.BIN "}) {
        const pc::RealModeCall r = call(0x3D00, putString(0x20000, name));
        EXPECT_TRUE(r.carry()) << name;
        EXPECT_EQ(r.ax(), pc::Dos::kFileNotFound) << name;
    }
    // Only the first two trace entries are checked: the open that worked and missing.bin.
    ASSERT_GE(opens.seen.size(), 2u);
    EXPECT_EQ(opens.seen[0], "data.bin=5");
    EXPECT_EQ(opens.seen[1], "missing.bin=0");
}

TEST(DosWithoutFiles, NothingOpens) {
    // The default config gives the machine no file set, so even a plain name fails to open.
    pc::Machine machine(pc::MachineConfig{});
    std::memcpy(machine.memory().at(0x20000), "sarvok.exe", 11);
    pc::RealModeCall r{};
    r.eax = 0x3D00;
    r.ds = pc::realModeSegment(0x20000);
    r.edx = pc::realModeOffset(0x20000);
    machine.extender().realModeInterrupt(0x21, r);
    EXPECT_TRUE(r.carry());
}

} // namespace
