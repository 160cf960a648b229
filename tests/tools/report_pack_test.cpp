/*
 * Tests the packer's report mode, which turns marked-up text into a byte array, and the report
 * timeline tool. Each ReportPack test writes report.txt in a per-process temporary folder and runs
 * the packer with name ReportText and stem out. It then reads out.cpp back as text. The fault
 * cases form one parameterised suite expecting exit 1, one message line prefixed with the source
 * path, and no out.cpp. The timeline tests run the second tool from the source folder on a text
 * and a list of wanted frames.
 */
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>

#include "assets/packed.h"
#include "support/run_command.h"

namespace {

namespace fs = std::filesystem;

class ReportPack : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("report_pack_test_" + std::to_string(getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Overwrites report.txt on each call; binary mode keeps the "\n" line ends exactly as written.
    fs::path source(const std::string& text) {
        const fs::path path = dir_ / "report.txt";
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    testing_support::CommandResult pack(const fs::path& path) {
        return testing_support::runIn(dir_.string(), SARVOK_ASSETPACK,
                                      "report '" + path.string() + "' ReportText out");
    }
    std::string packedCpp() {
        std::ifstream in(dir_ / "out.cpp");
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path dir_;
};

TEST_F(ReportPack, MarkupBecomesTheTypewritersBytes) {
    const auto r = pack(source("# heading\n"
                               "AB{pause}\n"
                               "\n"
                               "{picture 8}{spaces 2}C{join}\n"
                               "D{restart}{join}\n"));
    ASSERT_EQ(r.code, 0) << r.output;
    // The comment line yields nothing. Then come A, B, pause 0x0E and line end 0x0D, another 0x0D
    // for the empty line, and picture control 0x0F followed by 8. After that come two spaces, C, D
    // and restart 0x00. Each {join} removes its line's 0x0D, leaving 12 bytes.
    EXPECT_NE(packedCpp().find("const uint8_t ReportText[12] = {\n"
                               "    0x41, 0x42, 0x0E, 0x0D, 0x0D, 0x0F, 0x08, 0x20, 0x20, "
                               "0x43, 0x44, 0x00,\n};"),
              std::string::npos)
        << packedCpp();
}

struct BadReport {
    const char* name;
    std::string text;
    std::string report; // after "<file>: "
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const BadReport& c, std::ostream* os) {
    *os << c.name;
}

// Reuses the ReportPack fixture, so every case gets a fresh folder and an empty out.cpp slot.
class ReportPackFault : public ReportPack, public testing::WithParamInterface<BadReport> {};

TEST_P(ReportPackFault, StopsWithOneLineNamingThePlace) {
    const BadReport& c = GetParam();
    const fs::path path = source(c.text);
    const auto r = pack(path);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.output, path.string() + ": " + c.report + "\n");
    // A failed pack must leave no out.cpp at all, not even a partial one.
    EXPECT_FALSE(fs::exists(dir_ / "out.cpp"));
}

// The last argument names each instance after its case, such as .../lower_case. Columns count from
// 1: 38 letters plus {spaces 3} at column 39 would make 41 characters, one past 40. The trailing
// space is character 16, and in "A{join}B" the B sits at column 8.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReportPackFault,
    testing::Values(
        BadReport{"lower_case", "FINE\nNOT fine\n",
                  "line 2, column 5: character 0x66 is outside the report's characters "
                  "0x20..0x5A (the report is upper case only)"},
        BadReport{"picture_symbol", "A [ B\n",
                  "line 1, column 3: character 0x5B is outside the report's characters "
                  "0x20..0x5A"},
        BadReport{"row_too_long", std::string(38, 'A') + "{spaces 3}B\n",
                  "line 1, column 39: the row is full: 40 characters fit, and the row wrapped "
                  "before this one; break the line earlier"},
        BadReport{"trailing_space", "ENDS IN A SPACE \n",
                  "line 1, column 16: the line ends in a space, which editors drop unseen; "
                  "write the spaces as {spaces N}"},
        BadReport{"picture_out_of_range", "{picture 9}\n",
                  "line 1, column 1: {picture 9}: the pictures are 0..8"},
        BadReport{"not_a_number", "{spaces x}\n",
                  "line 1, column 1: {spaces x}: 'x' is not a number"},
        BadReport{"unknown_markup", "A{wait}\n",
                  "line 1, column 2: unknown markup {wait}; the markup is {pause}, {picture N}, "
                  "{spaces N}, {restart} and {join}"},
        BadReport{"join_not_last", "A{join}B\n",
                  "line 1, column 8: {join} ends its line; nothing may follow it"},
        BadReport{"unclosed", "A{pause\n", "line 1, column 2: '{' without its '}'"},
        BadReport{"empty", "# only a comment\n",
                  "line 1: holds no text; the report needs at least one byte"}),
    [](const auto& info) { return std::string(info.param.name); });

// The shipped report as the typewriter takes it: its make-up and its frames.
TEST(ReportTimeline, TheShippedTextFallsOnTheScenesFrames) {
    // Runs from the source folder so that the relative path assets/text/report.txt resolves.
    const auto r = testing_support::runIn(
        SARVOK_SOURCE_DIR, SARVOK_REPORTTIMELINE,
        "--want 316,1854,2771,4450,5610,6551,7370,8548,10316,11814 assets/text/report.txt");
    EXPECT_EQ(r.code, 0) << r.output;
    // Each line is matched as a substring of the tool's output, so extra output lines do not fail
    // the test.
    const char* expected[] = {
        "2463 bytes: 2325 characters (957 spaces), 80 line ends, 40 pauses (20 single, 10 pairs, "
        "0 longer runs), 9 picture controls, 0 restarts",
        "rows: 55 with words, 21 of spaces only, 5 empty; 1 of exactly 40 characters",
        "picture 5 requested on frame 316 ",
        "picture 3 requested on frame 1854 ",
        "picture 6 requested on frame 2771 ",
        "picture 0 requested on frame 4450 ",
        "picture 1 requested on frame 5610 ",
        "picture 4 requested on frame 6551 ",
        "picture 8 requested on frame 7370 ",
        "picture 7 requested on frame 8548 ",
        "picture 2 requested on frame 10316 ",
        "last byte taken on frame 11814  want 11814: ok",
        "the scene ends after frame 11942"};
    for (const char* line : expected)
        EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;
    // The counts agree with the compiled array: 2325 characters + 80 line ends + 40 pauses + 9
    // picture controls of two bytes each = 2463.
    EXPECT_EQ(sizeof assets::ReportText, 2463u);
}

TEST(ReportTimeline, SaysHowFarEachFrameIsOff) {
    const fs::path path =
        fs::temp_directory_path() / ("report_timeline_" + std::to_string(getpid()) + ".txt");
    // Packs as A, B, 0x0E, 0x0D, 0x0F, 4, C, D, 0x0E, with no final line end because of {join}.
    std::ofstream(path) << "AB{pause}\n{picture 4}CD{pause}{join}\n";
    const auto r = testing_support::runIn(SARVOK_SOURCE_DIR, SARVOK_REPORTTIMELINE,
                                          "--want 245,250 '" + path.string() + "'");
    fs::remove(path);
    // Exit 1 because one wanted frame is missed.
    EXPECT_EQ(r.code, 1);
    // A, B, the pause (241 frames), the line end, then the request on 245.
    EXPECT_NE(r.output.find("picture 4 requested on frame 245 (line 2)  want 245: ok"),
              std::string::npos)
        << r.output;
    // The gap is the actual frame minus the wanted one: 248 − 250 = −2, reported as early.
    EXPECT_NE(r.output.find("last byte taken on frame 248  want 250: -2 early"), std::string::npos)
        << r.output;
}

} // namespace
