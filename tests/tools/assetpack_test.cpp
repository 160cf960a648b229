#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <png.h>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "assets/packed.h"
#include "support/png_file.h"
#include "support/run_command.h"

namespace {

namespace fs = std::filesystem;

using PackRun = testing_support::CommandResult;

// Runs assetpack from the top folder, as the build does, so that reports
// name fixtures by their path in the repository.
PackRun runAssetpack(const std::string& arguments) {
    // runIn merges standard error into the output, so each expected report below is compared
    // against everything the tool printed, from either stream.
    return testing_support::runIn(SARVOK_SOURCE_DIR, SARVOK_ASSETPACK, arguments);
}

// ASSERT_TRUE can only be used in a void function. It returns from this helper alone, so the
// calling test goes on running after marking the failure with the path.
void writePng(const fs::path& path, uint32_t width, uint32_t height, int colourType,
              const std::vector<uint8_t>& pixels) {
    ASSERT_TRUE(testing_support::writePng(path, width, height, colourType, pixels)) << path;
}

// Reads the whole file as binary. A file that cannot be opened yields an empty string rather than
// an exception.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class Assetpack : public testing::Test {
  protected:
    void SetUp() override {
        // The folder name carries the process id, so runs of the test binary in parallel do not
        // share it. Each test gets the folder fresh, and TearDown removes it together with
        // everything written inside.
        dir_ = fs::temp_directory_path() / ("assetpack_test_" + std::to_string(getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The output stem has no extension. The tool is expected to add .cpp and .h to it.
    std::string outStem() const { return (dir_ / "out").string(); }

    fs::path dir_;
};

// A valid 256 × 18 small-font sheet taken from the packed font. Each bad case below changes it in
// one place, so that exactly one rule breaks.
std::vector<uint8_t> smallSheet() {
    return std::vector<uint8_t>(assets::SmallFont, assets::SmallFont + 256 * 18);
}

std::vector<uint8_t> bigSheet() {
    return std::vector<uint8_t>(assets::BigFont, assets::BigFont + 512 * 28);
}

struct BadSheet {
    const char* name;
    const char* font;
    uint32_t width;
    uint32_t height;
    int colourType;
    std::vector<uint8_t> pixels;
    std::string report; // after "<file>: "
};

// Indices follow the sheet layout the reports imply: row × sheet width + glyph column × glyph
// width + x. Each band holds 32 glyphs. The small sheet's lower band starts at row 10, and the big
// sheet's at row 14.
std::vector<BadSheet> badSheets() {
    std::vector<BadSheet> cases;
    {
        auto pixels = smallSheet();
        // 0x41 − 0x20 = 33 = 32 + 1, so 'A' is glyph column 1 of the lower band. Its pixel (3,5)
        // is therefore row 10 + 5, column 1 × 8 + 3.
        pixels[(10 + 5) * 256 + 1 * 8 + 3] = 6; // 'A', the second code of the lower band
        cases.push_back({"colour outside the small font", "small", 256, 18, PNG_COLOR_TYPE_PALETTE,
                         pixels,
                         "glyph 'A' (0x41), pixel (3,5): value 6 is outside the small font's "
                         "colours 0..3"});
    }
    {
        auto pixels = bigSheet();
        // 0x5A − 0x20 = 58 = 32 + 26, so 'Z' is glyph column 26 of the lower band. (15,13) is the
        // bottom-right pixel of its 16 × 14 cell.
        pixels[(14 + 13) * 512 + 26 * 16 + 15] = 8; // 'Z', its last pixel
        cases.push_back({"colour outside the big font", "big", 512, 28, PNG_COLOR_TYPE_PALETTE,
                         pixels,
                         "glyph 'Z' (0x5A), pixel (15,13): value 8 is outside the big font's "
                         "colours 0..7"});
    }
    {
        auto pixels = smallSheet();
        // Dropping the last two rows leaves content intact but the height wrong, so the expected
        // report is about dimensions only.
        pixels.resize(256 * 16);
        cases.push_back({"sheet too short", "small", 256, 16, PNG_COLOR_TYPE_PALETTE, pixels,
                         "sheet is 256 x 16 pixels; the small font sheet is 256 x 18"});
    }
    {
        // The pixels are a good small sheet, so the refusal rests on comparing the size with the
        // font named on the command line.
        cases.push_back({"small sheet given as the big font", "big", 256, 18,
                         PNG_COLOR_TYPE_PALETTE, smallSheet(),
                         "sheet is 256 x 18 pixels; the big font sheet is 512 x 28"});
    }
    {
        // The RGB pixels are all zero, so only the colour type can cause the refusal.
        std::vector<uint8_t> rgb(256 * 18 * 3, 0);
        cases.push_back({"RGB instead of indexed", "small", 256, 18, PNG_COLOR_TYPE_RGB, rgb,
                         "is an RGB PNG; art must be an 8-bit indexed (palette) PNG whose pixel "
                         "values are the colours the show stores"});
    }
    {
        auto pixels = smallSheet();
        // Column 17 of row 8 lies outside both bands.
        pixels[8 * 256 + 17] = 2;
        cases.push_back({"art between the bands", "small", 256, 18, PNG_COLOR_TYPE_PALETTE, pixels,
                         "sheet pixel (17,8): value 2 in row 8, between the bands, which must "
                         "be blank"});
    }
    {
        auto pixels = smallSheet();
        // Column 4 of row 2 lies in the first cell, the space.
        pixels[2 * 256 + 4] = 1;
        cases.push_back({"space not blank", "small", 256, 18, PNG_COLOR_TYPE_PALETTE, pixels,
                         "glyph ' ' (0x20), pixel (4,2): value 1; the space must be all colour "
                         "0, it erases what it is drawn over"});
    }
    {
        auto pixels = bigSheet();
        // '0' (0x30) is upper-band column 16 and 'O' (0x4F) is lower-band column 15. After the
        // copy the two cells are identical, and the report names the later code first.
        for (uint32_t y = 0; y < 14; ++y) // '0' pasted over 'O'
            for (uint32_t x = 0; x < 16; ++x)
                pixels[(14 + y) * 512 + 15 * 16 + x] = pixels[y * 512 + 16 * 16 + x];
        cases.push_back({"two codes with one picture", "big", 512, 28, PNG_COLOR_TYPE_PALETTE,
                         pixels, "glyph 'O' (0x4F) is the same picture as glyph '0' (0x30)"});
    }
    {
        // '!' (0x21) is upper-band column 1. Clearing its 16 × 14 cell leaves a blank glyph that
        // is not the space.
        auto pixels = bigSheet();
        for (uint32_t y = 0; y < 14; ++y)
            for (uint32_t x = 0; x < 16; ++x)
                pixels[y * 512 + 1 * 16 + x] = 0;
        cases.push_back({"blank glyph", "big", 512, 28, PNG_COLOR_TYPE_PALETTE, pixels,
                         "glyph '!' (0x21) is blank; every code but the space needs a picture"});
    }
    return cases;
}

TEST_F(Assetpack, BadFontSheetStopsWithOneLineNamingFileAndPlace) {
    for (const BadSheet& c : badSheets()) {
        SCOPED_TRACE(c.name);
        const fs::path sheet = dir_ / "sheet.png";
        writePng(sheet, c.width, c.height, c.colourType, c.pixels);
        // The command form is: font, the font size, the sheet, the symbol name and the output
        // stem. The paths are single-quoted for the shell.
        const PackRun run = runAssetpack(std::string("font ") + c.font + " '" + sheet.string() +
                                         "' Font '" + outStem() + "'");
        EXPECT_EQ(run.code, 1);
        // The whole output must equal this one line, so any extra warning or second line fails the
        // case.
        EXPECT_EQ(run.output, sheet.string() + ": " + c.report + "\n");
        EXPECT_FALSE(fs::exists(outStem() + ".cpp"));
        EXPECT_FALSE(fs::exists(outStem() + ".h"));
    }
}

TEST_F(Assetpack, FileThatIsNoPngIsRefused) {
    const fs::path sheet = dir_ / "sheet.png";
    std::ofstream(sheet) << "not an image\n";
    const PackRun run =
        runAssetpack("font small '" + sheet.string() + "' Font '" + outStem() + "'");
    EXPECT_EQ(run.code, 1);
    // rfind searching from position 0 acts as a prefix test. Only the start of this report is
    // fixed.
    EXPECT_EQ(run.output.rfind(sheet.string() + ": not a readable PNG", 0), 0u) << run.output;
}

struct BadText {
    const char* fixture;
    std::string report; // after "<file>: "
};

const BadText BadTexts[] = {
    {"big_line_too_long.txt",
     "line 4: a big-font line of 21 characters; at most 20 fit across the screen"},
    {"small_line_too_long.txt",
     "line 2: a small-font line of 41 characters; at most 40 fit across the screen"},
    {"lower_case.txt", "line 2, column 2: character 0x72 is outside the fonts' codes 0x20..0x5F "
                       "(the fonts are upper case only)"},
    {"raw_symbol.txt", "line 4, column 3: '^' draws a picture symbol; write it by name: {square} "
                       "or {U-umlaut}, {flash}, {circled-c}, {heart}, {skull}"},
    {"seven_lines.txt",
     "line 9: line 7 of the block that starts at line 2; a block holds at most 6 lines"},
    {"no_big_line.txt", "line 2: the block that starts here has no big-font line; add '--- big' "
                        "and a line after it"},
};

TEST_F(Assetpack, BadTextStopsWithOneLineNamingFileAndLine) {
    for (const BadText& c : BadTexts) {
        SCOPED_TRACE(c.fixture);
        // The fixture path is relative to the source folder, where runAssetpack starts the tool.
        // That same relative path is expected at the front of the report.
        const std::string source = std::string("tests/tools/fixtures/") + c.fixture;
        const PackRun run = runAssetpack("textblock " + source + " Text '" + outStem() + "'");
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.output, source + ": " + c.report + "\n");
    }
}

TEST_F(Assetpack, FailedPackLeavesThePreviousOutputAsItWas) {
    // Stale outputs are written first. The refused pack must leave both byte for byte as they are.
    std::ofstream(outStem() + ".cpp") << "previous source";
    std::ofstream(outStem() + ".h") << "previous header";
    const PackRun run =
        runAssetpack("textblock tests/tools/fixtures/lower_case.txt Text '" + outStem() + "'");
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(readFile(outStem() + ".cpp"), "previous source");
    EXPECT_EQ(readFile(outStem() + ".h"), "previous header");
    // Only the two files written above may remain. Any extra file left by the tool would make the
    // count three.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);
}

TEST_F(Assetpack, TextMarkupPacksToBlockBytes) {
    const PackRun run =
        runAssetpack("textblock tests/tools/fixtures/two_blocks.txt Credits '" + outStem() + "'");
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_EQ(run.output, "");

    const std::string source = readFile(outStem() + ".cpp");
    std::vector<uint8_t> bytes;
    // Each byte in the generated source is expected as 0x, two upper-case hex digits and a comma.
    // The regex collects them in order and skips all other text.
    const std::regex byte("0x([0-9A-F]{2}),");
    for (auto it = std::sregex_iterator(source.begin(), source.end(), byte);
         it != std::sregex_iterator(); ++it)
        bytes.push_back(static_cast<uint8_t>(std::stoi((*it)[1].str(), nullptr, 16)));
    // The explicit length keeps the embedded zero bytes, which a plain C-string constructor would
    // stop at. The count is 14 + 5 + 2 + 9 + 2 + 4 + 1 = 37.
    const std::string expected("PRESENTED BY:\0[BER\0\xFE\0[ MUSIC:\0\xFE\0J^E\0\xFF", 37);
    EXPECT_EQ(bytes, std::vector<uint8_t>(expected.begin(), expected.end()));
    // The header must declare the array with the same 37 bytes that were parsed from the source.
    EXPECT_NE(readFile(outStem() + ".h").find("extern const uint8_t Credits[37];"),
              std::string::npos);
}

} // namespace
