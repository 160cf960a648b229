/*
 * Tests the asset packer's pictures mode. SetUp writes nine valid 8-bit palette PNGs into a folder
 * named by process id, and each test runs the packer there. The generated C++ sources are read
 * back by pulling every "0xNN," literal out with a regex. The first test checks the table of
 * little-endian width/offset pairs, the pixel block and the palettes against goodPicture
 * regenerated. The others spoil a picture, rename or duplicate a file, or block an output, then
 * expect exit 1 and one exact message line. TearDown removes the folder, so each test starts from
 * nine good pictures and no output files.
 */
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <png.h>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "support/run_command.h"

namespace {

namespace fs = std::filesystem;

// Width of picture n. The packer holds each picture to exactly this width, so a 218-wide picture 0
// is rejected. All nine sum to 2136, so at 168 rows the pixel block is 2136 × 168 = 358848 bytes.
constexpr uint32_t Widths[9] = {216, 220, 224, 292, 224, 220, 242, 278, 220};

// A palette PNG in memory: pixels holds one byte per pixel, row by row (width × height bytes),
// whatever bitDepth says, because writePicture turns on packing.
struct Picture {
    uint32_t width;
    uint32_t height;
    std::vector<uint8_t> pixels;
    std::vector<png_color> palette;
    // Every good picture has depth 8. Only the 4-bit case lowers it, after first squeezing its
    // pixels into 8..15 and its palette to 16 entries.
    int bitDepth = 8;
};

// Maps a 6-bit DAC level 0..63 onto 0..255, rounded to nearest by adding 31 before the integer
// divide. For 12: (3060 + 31) / 63 = 49; for 11: 2836 / 63 = 45; 0 and 63 give 0 and 255.
png_byte scaled(int v) {
    return static_cast<png_byte>((v * 255 + 31) / 63);
}

// Picture n: a diagonal ramp over colours 8..255 whose palette is 6-bit
// colour (n, j % 64, 63 - j % 64) for index 8 + j, all stored scaled.
Picture goodPicture(uint32_t n) {
    // Every picture is 168 rows high with all 256 palette entries. Entries 0..7 stay black, and no
    // pixel uses them, since every value is 8 plus a remainder of 248.
    Picture p{Widths[n], 168, {}, std::vector<png_color>(256, png_color{0, 0, 0})};
    for (uint32_t y = 0; y < p.height; ++y)
        for (uint32_t x = 0; x < p.width; ++x)
            p.pixels.push_back(static_cast<uint8_t>(8 + (x + y + n) % 248));
    // The 248 entries fill indices 8..255. Red is the picture number, so the nine palettes differ,
    // while j % 64 sweeps green up and blue down nearly four times.
    for (int j = 0; j < 248; ++j)
        p.palette[static_cast<size_t>(8 + j)] = {scaled(static_cast<int>(n)), scaled(j % 64),
                                                 scaled(63 - j % 64)};
    return p;
}

// Writes p as a non-interlaced palette PNG with p.palette.size() entries. Rows go out one per row
// of height, each taken width bytes after the previous.
void writePicture(const fs::path& path, const Picture& p) {
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_check_for_invalid_index(png, 0); // a fixture may hold values past its palette
    png_set_IHDR(png, info, p.width, p.height, p.bitDepth, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, p.palette.data(), static_cast<int>(p.palette.size()));
    png_write_info(png, info);
    png_set_packing(png); // rows hold a byte a pixel whatever the depth
    for (uint32_t y = 0; y < p.height; ++y)
        png_write_row(png, p.pixels.data() + size_t{y} * p.width);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Collects every byte literal in the generated file, in file order. Only two upper-case hex digits
// followed by a comma count, so declared sizes such as "[6888]" are skipped.
std::vector<uint8_t> packedBytes(const fs::path& source) {
    const std::string text = readFile(source);
    std::vector<uint8_t> bytes;
    const std::regex byte("0x([0-9A-F]{2}),");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), byte);
         it != std::sregex_iterator(); ++it)
        bytes.push_back(static_cast<uint8_t>(std::stoi((*it)[1].str(), nullptr, 16)));
    return bytes;
}

// Little-endian 32-bit read at offset at; at + 3 must be inside bytes. The top byte is widened to
// uint32_t before the 24-bit shift so that shift stays unsigned.
uint32_t word(const std::vector<uint8_t>& bytes, size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t{bytes[at + 3]} << 24;
}

// The packer runs inside dir_ with the relative source folder "pictures" and writes its files
// beside that folder, under the stem "out".
class PicturesPack : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("pictures_pack_test_" + std::to_string(getpid()));
        fs::create_directories(dir_ / "pictures");
        for (uint32_t n = 0; n < 9; ++n)
            writePicture(path(n), goodPicture(n));
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path path(uint32_t n) const {
        return dir_ / "pictures" / (std::to_string(n) + "-subject.png");
    }
    std::string stem() const { return (dir_ / "out").string(); }
    // Arguments are the mode, the source folder, the name prefix (the header check expects
    // PicturePalettes) and the quoted output stem.
    testing_support::CommandResult pack() const {
        return testing_support::runIn(dir_.string(), SARVOK_ASSETPACK,
                                      "pictures pictures Picture '" + stem() + "'");
    }

    fs::path dir_;
};

TEST_F(PicturesPack, NinePicturesPackIntoTableBlockAndPalettes) {
    const auto run = pack();
    ASSERT_EQ(run.code, 0) << run.output;

    const std::vector<uint8_t> table = packedBytes(stem() + "_table.cpp");
    // Nine 8-byte records, each the width of one picture followed by its start offset in the
    // block.
    ASSERT_EQ(table.size(), 72u);
    uint32_t offset = 0;
    for (uint32_t n = 0; n < 9; ++n) {
        EXPECT_EQ(word(table, n * 8), Widths[n]);
        EXPECT_EQ(word(table, n * 8 + 4), offset);
        // Offsets are the running sum of width × 168: picture 1 starts at 216 × 168 = 36288,
        // picture 2 at 36288 + 220 × 168 = 73248.
        offset += Widths[n] * 168;
    }

    const std::vector<uint8_t> block = packedBytes(stem() + "_block.cpp");
    ASSERT_EQ(block.size(), 358848u);
    for (uint32_t n = 0; n < 9; ++n) {
        const Picture p = goodPicture(n);
        // Pixels are compared at the offset the table gives, so the table and the block are
        // checked against each other.
        const size_t start = word(table, n * 8 + 4);
        EXPECT_TRUE(std::equal(p.pixels.begin(), p.pixels.end(), block.begin() + long(start)))
            << "picture " << n;
    }

    // Record n holds colour 8 + j as the 6-bit triple (n, j % 64, 63 - j % 64).
    const std::vector<uint8_t> palettes = packedBytes(stem() + "_palettes.cpp");
    // 6888 = 8 × 768 + 744: records start 768 bytes apart, and the last ends after the three bytes
    // of colour 255 (248 × 3 = 744).
    ASSERT_EQ(palettes.size(), 6888u);
    for (uint32_t n = 0; n < 9; ++n)
        for (uint32_t j : {0u, 3u, 63u, 64u, 247u}) {
            // Byte j × 3 of record n is colour 8 + j, so colours 0..7 are not stored. j = 63 and
            // 64 straddle the wrap of j % 64, and 247 is colour 255. The expected values are
            // unscaled 6-bit levels, so the packer must undo scaled().
            const size_t at = n * 768 + j * 3;
            EXPECT_EQ(palettes[at], n);
            EXPECT_EQ(palettes[at + 1], j % 64);
            EXPECT_EQ(palettes[at + 2], 63 - j % 64);
        }
    // The header must declare the array with the same size as the byte count found.
    EXPECT_NE(readFile(stem() + "_palettes.h").find("extern const uint8_t PicturePalettes[6888];"),
              std::string::npos);
}

// One way to spoil a good picture. index picks which of the nine, spoil edits it in memory before
// it is written, and report is the exact expected message.
struct BadPicture {
    const char* name;
    uint32_t index;
    void (*spoil)(Picture&);
    std::string report; // after "pictures/<n>-subject.png: "
};

// Appends one pixel of value 8, a valid colour, to each row, so only the width changes; the height
// stays 168.
void widen(Picture& p) {
    std::vector<uint8_t> wider;
    for (uint32_t y = 0; y < p.height; ++y) {
        wider.insert(wider.end(), p.pixels.begin() + long(y * p.width),
                     p.pixels.begin() + long((y + 1) * p.width));
        wider.push_back(8);
    }
    p.pixels = wider;
    p.width += 1;
}

// Each case is built to trip exactly one check. Bit replication gives (12 << 2) | (12 >> 4) = 48,
// but scaled(12) is 49. For the past-the-palette case, picture 4's values are 8 + (x + y + 4) %
// 248, so 250 first appears where x + y = 238; at width 224 the first such pixel in row order is
// (223,15).
const BadPicture BadPictures[] = {
    {"one pixel too wide", 3, widen,
     "is 293 pixels wide; widths are even, the slideshow copies two pixels at once"},
    {"two pixels too wide", 0,
     [](Picture& p) {
         // Two widenings give 218, which is even, so only picture 0's fixed width of 216 rejects
         // it.
         widen(p);
         widen(p);
     },
     "is 218 pixels wide; picture 0 is 216 wide"},
    {"wider than the load buffer", 7,
     [](Picture& p) {
         // From picture 7's width of 278, widening stops at 301, the first width over 300.
         while (p.width <= 300)
             widen(p);
     },
     "is 301 pixels wide; the load buffer takes at most 300 at 168 rows"},
    {"a row short", 8, [](Picture& p) { p.pixels.resize(size_t{--p.height} * p.width); },
     "is 167 rows high; every picture is 168 rows high"},
    {"a value below 8", 5, [](Picture& p) { p.pixels[2 * p.width + 17] = 7; },
     "pixel (17,2): value 7; pictures use colours 8..255, 0..7 are the report text's"},
    {"palette entry not a scaled 6-bit value", 1, [](Picture& p) { p.palette[200].green = 46; },
     "palette entry 200: green 46 is not a 6-bit DAC value v stored as v x 255 / 63 rounded "
     "(the nearest is 45)"},
    {"bit-replicated 6-bit value", 2, [](Picture& p) { p.palette[8].blue = (12 << 2) | (12 >> 4); },
     "palette entry 8: blue 48 is not a 6-bit DAC value v stored as v x 255 / 63 rounded "
     "(the nearest is 49)"},
    {"a value past the palette", 4, [](Picture& p) { p.palette.resize(250); },
     "pixel (223,15): value 250 is past the palette, which has 250 entries"},
    {"4-bit indices", 2,
     [](Picture& p) {
         // Pixels shrink to 8..15 and the palette to 16 entries, so the 4-bit file itself is valid
         // and only the depth is wrong.
         p.bitDepth = 4;
         p.palette.resize(16);
         for (uint8_t& v : p.pixels)
             v = static_cast<uint8_t>(8 + v % 8);
     },
     "is a 4-bit indexed PNG; art must be an 8-bit indexed (palette) PNG, one byte a pixel"},
    {"palette too short", 6,
     [](Picture& p) {
         // Pixels shrink to 8..247 so every value fits the 248 entries, leaving only the palette
         // length wrong.
         p.palette.resize(248);
         for (uint8_t& v : p.pixels)
             v = static_cast<uint8_t>(8 + v % 240);
     },
     "palette has 248 entries; a picture carries 256, its colours at 8..255"},
};

TEST_F(PicturesPack, BadPictureStopsWithOneLineNamingTheFile) {
    for (const BadPicture& c : BadPictures) {
        SCOPED_TRACE(c.name);
        Picture p = goodPicture(c.index);
        c.spoil(p);
        // Overwrites just this picture; the other eight in the folder stay good.
        writePicture(path(c.index), p);
        const auto run = pack();
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.output,
                  "pictures/" + std::to_string(c.index) + "-subject.png: " + c.report + "\n");
        // No pack has succeeded earlier in this test, so a block file could only come from this
        // failed run.
        EXPECT_FALSE(fs::exists(stem() + "_block.cpp"));
        // Restores the good picture so that the next case meets only its own fault.
        writePicture(path(c.index), goodPicture(c.index));
    }
}

TEST_F(PicturesPack, FolderMustHoldPicturesZeroToEightOnce) {
    fs::rename(path(4), dir_ / "pictures" / "x-subject.png");
    auto run = pack();
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.output, "pictures/x-subject.png: is not named <n>-<subject>.png with a picture "
                          "number n of 0..8\n");

    fs::remove(dir_ / "pictures" / "x-subject.png");
    run = pack();
    EXPECT_EQ(run.output, "pictures: has no picture 4 (a file named 4-<subject>.png)\n");

    writePicture(path(4), goodPicture(4));
    // Picture 4 is back, so a copy of picture 2 under another subject is the only fault left.
    fs::copy_file(path(2), dir_ / "pictures" / "2-other.png");
    run = pack();
    EXPECT_EQ(run.output,
              "pictures/2-subject.png: is a second picture 2 beside pictures/2-other.png\n");
}

// Maps file name to contents for the regular files directly in dir. The pictures subfolder is a
// directory and is left out, so only the packer's outputs are compared.
std::map<std::string, std::string> filesIn(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
        if (entry.is_regular_file()) files[entry.path().filename().string()] = readFile(entry);
    return files;
}

struct UnwritableCase {
    const char* name;
    std::string script; // in the test folder; $S is assetpack, $O the output stem
    std::string report; // after the output stem
};

// The six files are one set: when the last cannot be written, the first five
// must not be new either, and no temporary stays behind.
TEST_F(PicturesPack, OutputThatCannotBeWrittenLeavesThePreviousSet) {
    // Each script runs in the test folder with O set to the stem. The second and third cases undo
    // their own folder changes before exiting with the packer's status, so filesIn sees only what
    // the packer left.
    const UnwritableCase cases[] = {
        // A full disk: the block's 2 MB source runs past a 512 kB file size
        // limit (SIGXFSZ ignored, so the write fails as on a full disk).
        {"disk full", "trap \"\" XFSZ; ulimit -f 1024; exec \"$S\" pictures pictures Picture $O",
         "_block.cpp: cannot be written: File too large"},
        {"a folder where the block's temporary goes",
         "mkdir ${O}_block.cpp.tmp; \"$S\" pictures pictures Picture $O; s=$?; "
         "rmdir ${O}_block.cpp.tmp; exit $s",
         "_block.cpp: cannot be written: Is a directory"},
        {"a folder where the block goes",
         "mv ${O}_block.cpp kept; mkdir ${O}_block.cpp; \"$S\" pictures pictures Picture $O; "
         "s=$?; rmdir ${O}_block.cpp; mv kept ${O}_block.cpp; exit $s",
         "_block.cpp: is a directory; it cannot be replaced by the packed file"},
    };
    // A first good pack produces the six files the failed runs are compared against.
    ASSERT_EQ(pack().code, 0);
    const auto before = filesIn(dir_);
    ASSERT_EQ(before.size(), 6u);
    Picture changed = goodPicture(0);
    // Changing colour 8 of picture 0 means a successful pack would now write different bytes, so
    // an unchanged set shows that nothing was replaced.
    changed.palette[8] = {0, 0, 0};
    writePicture(path(0), changed);
    for (const UnwritableCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto run = testing_support::runScriptIn(dir_.string(), SARVOK_ASSETPACK,
                                                      "O=" + stem() + "; " + c.script);
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.output, stem() + c.report + "\n");
        EXPECT_TRUE(filesIn(dir_) == before); // (the files are too long to print)
    }
    // The final pack succeeds and changes the set. This shows the cases kept the old files because
    // writing failed, not because the output came out the same.
    EXPECT_EQ(pack().code, 0);
    EXPECT_FALSE(filesIn(dir_) == before);
}

} // namespace
