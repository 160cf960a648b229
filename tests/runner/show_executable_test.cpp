/*
 * Tests ShowExecutable on its own, without a machine. It checks which names open it and what its
 * reads return from the MZ header, the end of the load image and the picture block that follows.
 * open gives the handle that size and read take, and reads stop short at the file's end.
 */
#include <gtest/gtest.h>
#include <vector>

#include "runner/show_executable.h"

namespace {

TEST(ShowExecutable, ServesItsOwnNameOnly) {
    runner::ShowExecutable exe({});
    // Case is ignored, but a trailing dot, a missing or shortened extension, another name or an
    // empty one is refused.
    for (const char* name : {"sarvok.exe", "SARVOK.EXE", "Sarvok.Exe"})
        EXPECT_NE(exe.open(name), pc::FileSource::kNotServed) << name;
    for (const char* name : {"sarvok", "sarvok.exe.", "sarvok.ex", "x.exe", ""})
        EXPECT_EQ(exe.open(name), pc::FileSource::kNotServed) << name;
}

TEST(ShowExecutable, LoadImageHeaderGivesItsSizeAndTheBlockFollows) {
    std::vector<uint8_t> block(358848);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<uint8_t>(i * 7 + 1);
    for (const bool withBlock : {false, true}) {
        runner::ShowExecutable exe(withBlock ? std::span<const uint8_t>(block)
                                             : std::span<const uint8_t>());
        const int f = exe.open("sarvok.exe");
        // 392,311 bytes of load image plus the 358,848-byte block gives 751,159.
        EXPECT_EQ(exe.size(f), withBlock ? 751159u : 392311u);

        uint8_t header[6];
        ASSERT_EQ(exe.read(f, 0, header, 6), 6u);
        EXPECT_EQ(header[0], 'M');
        EXPECT_EQ(header[1], 'Z');
        // Bytes 2–3 count the bytes in the last 512-byte page and bytes 4–5 count the pages:
        // (767−1)·512+119 = 392,311.
        const unsigned lastPage = header[2] | header[3] << 8;
        const unsigned pages = header[4] | header[5] << 8;
        EXPECT_EQ(lastPage, 119u);
        EXPECT_EQ(pages, 767u);
        EXPECT_EQ((pages - 1) * 512 + lastPage, runner::ShowExecutable::kLoadImageSize);

        // A read across the end of the load image: zeros, then the block.
        uint8_t across[8] = {};
        // Bytes 392,307 to 392,310 are the image's last four zeros; the next four come from the
        // block, or the read stops there without one.
        const uint32_t got = exe.read(f, 392307, across, 8);
        EXPECT_EQ(got, withBlock ? 8u : 4u) << "a short read at the end";
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(across[i], 0);
        if (withBlock)
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(across[4 + i], block[size_t(i)]);

        uint8_t tail[4] = {};
        // Two bytes before the end only 2 of the 4 come back, so tail[1] holds the block's last
        // byte.
        EXPECT_EQ(exe.read(f, exe.size(f) - 2, tail, 4), 2u);
        if (withBlock) EXPECT_EQ(tail[1], block.back());
        EXPECT_EQ(exe.read(f, exe.size(f), tail, 4), 0u) << "at the end";
        EXPECT_EQ(exe.read(f, exe.size(f) + 100, tail, 4), 0u) << "past the end";
    }
}

} // namespace
