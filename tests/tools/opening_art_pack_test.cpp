/*
 * Tests that assetpack refuses opening-scene art, palette and credits sources that break their
 * size, value or form rules. It also checks that the packed ground backdrop is built from the
 * ground strip. Each bad case starts from a packed asset or a generated valid text and changes one
 * pixel or line. It writes the result to the same path in a temporary folder for this process. It
 * then expects, through expectRefused, exit code 1, exactly one "<source>: reason" line and no
 * generated .cpp.
 */
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <png.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "assets/packed.h"
#include "support/png_file.h"
#include "support/run_command.h"

namespace {

namespace fs = std::filesystem;

testing_support::CommandResult runAssetpack(const std::string& arguments) {
    return testing_support::runIn(SARVOK_SOURCE_DIR, SARVOK_ASSETPACK, arguments);
}

class OpeningPack : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("opening_pack_test_" + std::to_string(getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Packs source as KIND and expects the one-line report "<source>: report".
    void expectRefused(const std::string& command, const fs::path& source,
                       const std::string& report) {
        const std::string out = (dir_ / "out").string();
        // The command names the kind, the quoted source, the symbol Art and the quoted output
        // stem.
        const auto run = runAssetpack(command + " '" + source.string() + "' Art '" + out + "'");
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.output, source.string() + ": " + report + "\n");
        EXPECT_FALSE(fs::exists(out + ".cpp"));
    }

    fs::path dir_;
};

// The array size is deduced from the table's type, so the copy covers the whole table.
template <size_t N> std::vector<uint8_t> bytesOf(const uint8_t (&table)[N]) {
    return std::vector<uint8_t>(table, table + N);
}

struct BadArt {
    const char* name;
    const char* kind;
    uint32_t width;
    uint32_t height;
    std::vector<uint8_t> pixels;
    std::string report;
};

// Pixel indices are row × width + column, so 7 × 320 + 5 is reported as (5,7). push_back copies
// the vector, so later changes to title do not alter earlier cases. Before a second fault, a fresh
// copy is taken so that each case holds exactly one fault.
std::vector<BadArt> badArt() {
    std::vector<BadArt> cases;
    auto title = bytesOf(assets::TitlePicture);
    // The first 99 rows of the real title make a picture whose only fault is its height.
    cases.push_back({"title one row short", "title", 320, 99,
                     std::vector<uint8_t>(title.begin(), title.begin() + 320 * 99),
                     "picture is 320 x 99 pixels; the title picture is 320 x 100"});
    // 100 is neither 0 nor within 184..247.
    title[7 * 320 + 5] = 100;
    cases.push_back({"title value below its range", "title", 320, 100, title,
                     "pixel (5,7): value 100 is outside 0, 184..247, the values of the title "
                     "picture"});
    title = bytesOf(assets::TitlePicture);
    // Row 99 is the last of 100 rows, and 200 lies within 184..247, so only the all-184 rule for
    // the last row breaks.
    title[99 * 320 + 3] = 200;
    cases.push_back({"title's last row not 184", "title", 320, 100, title,
                     "pixel (3,99): value 200; the last row must be all 184, which the slide "
                     "copies down the screen"});

    auto ground = bytesOf(assets::GroundStrip);
    // Column 257 is just left of the object's columns 258..285, and row 22 is one above row 23.
    ground[22 * 320 + 257] = 3;
    cases.push_back({"ground above its surface beside the object", "ground", 320, 40, ground,
                     "pixel (257,22): value 3 above row 23; only the standing object at columns "
                     "258..285 rises above the ground"});
    ground = bytesOf(assets::GroundStrip);
    // This is the bottom-right pixel of the 320 × 40 strip. It is packed as ground-backdrop, yet
    // the expected report gives the ground strip's range.
    ground[39 * 320 + 319] = 16;
    cases.push_back({"ground value past the shared ramp", "ground-backdrop", 320, 40, ground,
                     "pixel (319,39): value 16 is outside 0..15, the values of the ground strip"});

    auto gunner = bytesOf(assets::GunnerSprite);
    // 10 × 36 + 20 is (20,10) in the 36 × 52 sprite, and 128 is one past 127.
    gunner[10 * 36 + 20] = 128;
    cases.push_back({"gunner value past its 127 colours", "gunner", 36, 52, gunner,
                     "pixel (20,10): value 128 is outside 0..127, the values of the gunner "
                     "sprite"});

    // 72 × 20 and 24 × 60 both hold 1440 pixels, so only the shape is wrong.
    cases.push_back({"walker images side by side", "walker", 72, 20,
                     std::vector<uint8_t>(72 * 20, 0),
                     "picture is 72 x 20 pixels; the walker sheet is 24 x 60"});

    auto flyer = bytesOf(assets::FlyerSprite);
    // (23,14) is the flyer's last pixel, and 7 is one under 8.
    flyer[14 * 24 + 23] = 7;
    cases.push_back({"flyer below the top half of the ramp", "flyer", 24, 15, flyer,
                     "pixel (23,14): value 7 is outside 0, 8..15, the values of the flyer "
                     "sprite"});

    auto shots = bytesOf(assets::ShotImages);
    // 2 × 12 is (0,2), and 11 is one under 12.
    shots[2 * 12] = 11;
    cases.push_back({"shot below the fire colours", "shots", 12, 15, shots,
                     "pixel (0,2): value 11 is outside 0, 12..15, the values of the shot sheet"});

    auto explosions = bytesOf(assets::ExplosionSheet);
    // Column 29 × 3 + 5 = 92 in row 5. The value 3 lies between the allowed 2 and 12.
    explosions[5 * 232 + 29 * 3 + 5] = 3;
    cases.push_back({"explosion value between smoke and fire", "explosions", 232, 27, explosions,
                     "pixel (92,5): value 3 is outside 0, 2, 12..15, the values of the "
                     "explosion sheet"});
    explosions = bytesOf(assets::ExplosionSheet);
    // Row 26 is the last of 27 rows. Column 57 is a separator, so a 0 there breaks its all-15
    // rule.
    explosions[26 * 232 + 57] = 0;
    cases.push_back({"explosion separator broken", "explosions", 232, 27, explosions,
                     "pixel (57,26): value 0 in separator column 57, which must be all 15"});

    auto sparkles = bytesOf(assets::SparkleSheet);
    // Column 14 × 2 = 28 in row 0 is a separator, and 14 is one under the required 15.
    sparkles[0 * 112 + 14 * 2] = 14;
    cases.push_back({"sparkle separator broken", "sparkles", 112, 13, sparkles,
                     "pixel (28,0): value 14 in separator column 28, which must be all 15"});
    sparkles = bytesOf(assets::SparkleSheet);
    // Column 14 × 3 + 7 = 49 in row 6 falls in image 3, which the report says is not the last
    // image.
    sparkles[6 * 112 + 14 * 3 + 7] = 54;
    cases.push_back({"glint outside the last image", "sparkles", 112, 13, sparkles,
                     "pixel (49,6): value 54 in image 3; only the last image holds it"});
    sparkles = bytesOf(assets::SparkleSheet);
    // Only the first 54 found is replaced, with 15. That leaves one pixel of 54 where exactly two
    // are required.
    for (uint8_t& v : sparkles)
        if (v == 54) {
            v = 15;
            break;
        }
    cases.push_back({"one glint only", "sparkles", 112, 13, sparkles,
                     "the last image holds 1 pixel of value 54; it holds exactly 2"});
    return cases;
}

TEST_F(OpeningPack, ArtOutsideItsSizeValuesOrRulesIsRefused) {
    for (const BadArt& c : badArt()) {
        SCOPED_TRACE(c.name);
        const fs::path source = dir_ / "art.png";
        ASSERT_TRUE(
            testing_support::writePng(source, c.width, c.height, PNG_COLOR_TYPE_PALETTE, c.pixels));
        expectRefused(std::string("art ") + c.kind, source, c.report);
    }
}

// The backdrop must start with forty rows of 0, followed directly by the ground strip's 320 × 40
// bytes.
TEST(OpeningArt, BackdropIsFortyEmptyRowsAboveTheGroundStrip) {
    const std::vector<uint8_t> empty(320 * 40, 0);
    EXPECT_TRUE(std::equal(empty.begin(), empty.end(), assets::GroundBackdrop));
    EXPECT_TRUE(std::equal(std::begin(assets::GroundStrip), std::end(assets::GroundStrip),
                           assets::GroundBackdrop + 320 * 40));
}

std::string paletteText(int colours, int badLine = -1, const std::string& bad = "") {
    std::string text = "# test palette\n";
    for (int i = 0; i < colours; ++i)
        text += i == badLine ? bad + "\n" : std::to_string(i) + " 0 0 0\n";
    return text;
}

struct BadPalette {
    const char* name;
    std::string text;
    std::string report;
};

TEST_F(OpeningPack, PaletteOutsideItsFormIsRefused) {
    // Because paletteText writes every colour black, colours 24 and 184 pass unless changed, so
    // each case breaks exactly one rule.
    const BadPalette cases[] = {
        {"one colour short", paletteText(247), "holds 247 colours; the palette needs 248"},
        {"one colour too many", paletteText(249),
         "line 250: colour 248; the palette holds colours 0..247"},
        {"component past 6 bits", paletteText(248, 30, "30 12 64 0"),
         "line 32: component 64 is outside the DAC's 0..63"},
        {"index out of order", paletteText(248, 5, "6 1 1 1"),
         "line 7: colour 6 where colour 5 comes next"},
        {"ground's black lit", paletteText(248, 24, "24 1 0 0"),
         "line 26: colour 24 must be black (0 0 0): the scene draws its empty pixels with it"},
        {"title's black lit", paletteText(248, 184, "184 0 0 9"),
         "line 186: colour 184 must be black (0 0 0): the scene draws its empty pixels with it"},
        {"two components", paletteText(248, 9, "9 1 2"),
         "line 11: expected 'INDEX R G B' with three components"},
        {"a word", paletteText(248, 9, "nine 1 2 3"),
         "line 11: expected 'INDEX R G B', found "
         "'nine'"},
        {"a signed component", paletteText(248, 9, "9 1 +5 3"),
         "line 11: component '+5' is not a number written in digits 0..9 alone"},
        {"a signed index", paletteText(248, 9, "+9 1 2 3"),
         "line 11: colour '+9' is not a number written in digits 0..9 alone"},
        {"a fraction", paletteText(248, 9, "9 1 2 3.5"),
         "line 11: component '3.5' is not a number written in digits 0..9 alone"},
    };
    for (const BadPalette& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path source = dir_ / "palette.txt";
        // ofstream truncates the file, so each case replaces the previous case's text at the same
        // path.
        std::ofstream(source) << c.text;
        expectRefused("palette", source, c.report);
    }
}

// A block of the credits' form: heading, then big lines.
std::string block(const std::string& heading, std::vector<std::string> big) {
    // The '--- big' line separates the heading from the big-font lines that follow it.
    std::string text = heading + "\n--- big\n";
    for (const std::string& line : big)
        text += line + "\n";
    return text;
}

// Block 1 is the five-line opening. Each block from 2 onward repeats one heading and one big line,
// preceded by '=== block'. changed (counted from 1) swaps that block for changedBlock. An empty
// end leaves out the closing 0xFF line.
std::string credits(int blocks, int changed = -1, const std::string& changedBlock = "",
                    const std::string& end = "=== end 0xFF\n") {
    std::string text = block("WE PRESENT:", {"- SARVOK -", "A FIELD REPORT", "IN 256 COLOURS",
                                             "FOUR VOICES", "FOR A 386 PC"});
    if (changed == 1) text = changedBlock;
    for (int b = 2; b <= blocks; ++b)
        text += "=== block\n" + (b == changed ? changedBlock : block("CODE BY:", {"THE TEAMS"}));
    return text + end;
}

TEST_F(OpeningPack, CreditsOutsideTheirFormAreRefused) {
    const BadPalette cases[] = {
        {"ten blocks", credits(10), "holds 10 blocks; the credits are 11"},
        {"twelve blocks", credits(12), "holds 12 blocks; the credits are 11"},
        {"no closing 0xFF", credits(11, -1, "", ""),
         "the credits end in 0xFF; write '=== end 0xFF' as the last line"},
        {"first block one big line short", credits(11, 1, block("WE SHOW:", {"- SARVOK -"})),
         "block 1 has 1 small and 1 big lines; it takes 1 small line and 5 big"},
        {"two big lines in a later block",
         credits(11, 4, block("MUSIC BY:", {"THE TEAMS", "AND FRIENDS"})),
         "block 4 has 1 small and 2 big lines; it takes 1 small line and 1 big"},
        {"heading without colon", credits(11, 3, block("MUSIC BY", {"THE TEAMS"})),
         "block 3, heading \"MUSIC BY\" must end in a colon"},
        {"heading too long", credits(11, 2, block("THE VERY LONG PART:", {"THE TEAMS"})),
         "block 2, heading \"THE VERY LONG PART:\" has 19 characters; it takes 6 to 18"},
        {"big line too short", credits(11, 11, block("LAST OF ALL:", {"THE END"})),
         "block 11, big line 1 \"THE END\" has 7 characters; it takes 8 to 17"},
        {"picture symbol", credits(11, 5, block("WITH LOVE:", {"THE TEAMS {heart}"})),
         "block 5, big line 1 \"THE TEAMS ^\" uses a picture symbol other than the square; the "
         "credits hold codes 0x20..0x5B only"},
    };
    for (const BadPalette& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path source = dir_ / "credits.txt";
        std::ofstream(source) << c.text;
        expectRefused("credits", source, c.report);
    }
}

} // namespace
