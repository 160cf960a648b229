#include <cstdio>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "pc/machine.h"

namespace {

struct Console : pc::ConsoleSink {
    std::string text;
    void write(const char* t, size_t n) override { text.append(t, n); }
};

struct DosFixture : ::testing::Test {
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("sarvok-dos-" + std::to_string(getpid()) + "-" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    Console console;
    std::unique_ptr<pc::Machine> machine;

    void SetUp() override {
        std::filesystem::create_directories(dir);
        std::FILE* f = std::fopen((dir / "data.bin").c_str(), "wb");
        for (int i = 0; i < 1000; ++i)
            std::fputc(i & 0xFF, f);
        std::fclose(f);
        pc::MachineConfig config;
        config.console = &console;
        config.dosDirectory = dir.string();
        machine = std::make_unique<pc::Machine>(config);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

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
    uint32_t putString(uint32_t at, const char* s) {
        std::memcpy(machine->memory().at(at), s, std::strlen(s) + 1);
        return at;
    }
};

TEST_F(DosFixture, PrintStopsAtTheDollar) {
    call(0x0900, putString(0x20000, "Hello, DOS.$ not this"));
    EXPECT_EQ(console.text, "Hello, DOS.");
}

TEST_F(DosFixture, OpenSeekReadClose) {
    const pc::RealModeCall open = call(0x3D00, putString(0x20000, "data.bin"));
    ASSERT_FALSE(open.carry());
    const uint16_t handle = open.ax();
    const pc::RealModeCall seek = call(0x4200, 0, handle, 0, 300);
    ASSERT_FALSE(seek.carry());
    EXPECT_EQ(seek.ax(), 300);
    const pc::RealModeCall read = call(0x3F00, 0x30000, handle, 800);
    EXPECT_FALSE(read.carry());
    EXPECT_EQ(read.ax(), 700) << "a short read returns what there was";
    EXPECT_EQ(machine->memory().at(0x30000)[0], 300 & 0xFF);
    EXPECT_FALSE(call(0x3E00, 0, handle).carry());
    EXPECT_TRUE(call(0x3E00, 0, handle).carry()) << "closed twice";
}

TEST_F(DosFixture, OnlyPlainNamesInTheDirectoryOpen) {
    for (const char* name : {"missing.bin", "../data.bin", "/etc/passwd", "c:data.bin", ".."}) {
        const pc::RealModeCall r = call(0x3D00, putString(0x20000, name));
        EXPECT_TRUE(r.carry()) << name;
        EXPECT_EQ(r.ax(), pc::Dos::kFileNotFound) << name;
    }
}

} // namespace
