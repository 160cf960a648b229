/*
 * Runs the built binary as a child process in a per-test temporary folder and checks what it does
 * from outside. Exit codes are 0 on success, 1 for an output that cannot be written or reached,
 * and 2 with a usage message for bad options. The tests also check the JSON-lines trace, a
 * screenshot decoded as PNG, the progress line on a terminal, and 64-bit FNV-1a hashes of the
 * files a whole run writes. Each test reads its outputs back from the folder, which is removed
 * afterwards.
 */
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <png.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "support/png_file.h"
#include "support/run_command.h"

namespace {

using testing_support::CommandResult;

// The folder is the child's working directory, so relative output names such as t.jsonl land where
// read() looks.
CommandResult runSarvok(const std::string& args, const std::filesystem::path& dir) {
    return testing_support::runIn(dir.string(), SARVOK_BINARY, args);
}

struct CliTest : ::testing::Test {
    std::filesystem::path dir;
    void SetUp() override {
        // The process id and test name keep the folders of concurrent test processes, and of
        // different tests, apart.
        dir = std::filesystem::temp_directory_path() /
              ("sarvok-cli-" + std::to_string(getpid()) + "-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string read(const char* name) {
        std::ifstream in(dir / name);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(CliTest, EscapeEndsBothScenesAndTheScreenIsBlackAfterTheChange) {
    const CommandResult r =
        runSarvok("--headless --key 900:esc --key 901:esc-release --key 950:esc "
                  "--trace t.jsonl --screenshot 900:a.png",
                  dir);
    ASSERT_EQ(r.code, 0) << r.output;
    const std::string trace = read("t.jsonl");
    // The press at frame 900 ends the opening and changes scene in that same frame. A second
    // press, after the release at 901, ends the report at frame 950, and the run then exits with
    // code 0.
    EXPECT_NE(trace.find("{\"frame\":900,\"event\":\"opening_end\",\"by\":\"esc\"}"),
              std::string::npos)
        << trace;
    EXPECT_NE(trace.find("{\"frame\":900,\"event\":\"scene_change\"}"), std::string::npos) << trace;
    EXPECT_NE(trace.find("{\"frame\":950,\"event\":\"report_end\",\"by\":\"esc\"}"),
              std::string::npos)
        << trace;
    EXPECT_NE(trace.find("\"event\":\"exit\",\"code\":0}"), std::string::npos) << trace;

    testing_support::PngImage png;
    ASSERT_TRUE(testing_support::readPng((dir / "a.png").string(), png));
    EXPECT_EQ(png.width, 320u);
    EXPECT_EQ(png.height, 204u);
    // Palette PNG with 256 entries. Every pixel index is 0 and every entry is black, so the image
    // is black whatever index a pixel uses.
    EXPECT_EQ(png.colorType, PNG_COLOR_TYPE_PALETTE);
    ASSERT_EQ(png.palette.size(), 256u);
    for (uint8_t p : png.pixels)
        ASSERT_EQ(p, 0);
    for (const png_color& c : png.palette)
        ASSERT_EQ(c.red | c.green | c.blue, 0);
}

TEST_F(CliTest, StopAfterEndsThroughTheShutdown) {
    // The exit event must carry frame 40, so stopping goes through the normal shutdown that traces
    // it.
    const CommandResult r = runSarvok("--headless --no-sound --stop-after 40 --trace t.jsonl", dir);
    ASSERT_EQ(r.code, 0) << r.output;
    const std::string trace = read("t.jsonl");
    EXPECT_NE(trace.find("{\"frame\":40,\"event\":\"exit\",\"code\":0}"), std::string::npos)
        << trace;
}

// Numbers are decimal (a leading zero means nothing) or 0x hexadecimal.
TEST_F(CliTest, NumbersAreDecimalOrHexadecimal) {
    // "010" means ten, not octal eight. The hexadecimal prefix and digits may be in either case.
    for (const auto& [text, frame] : {std::pair{"010", 10}, {"0x10", 16}, {"0X1f", 31}}) {
        const CommandResult r = runSarvok(
            std::string("--headless --no-sound --trace t.jsonl --stop-after ") + text, dir);
        ASSERT_EQ(r.code, 0) << text << r.output;
        EXPECT_NE(
            read("t.jsonl").find("{\"frame\":" + std::to_string(frame) + ",\"event\":\"exit\""),
            std::string::npos)
            << text;
    }
}

struct BadCommand {
    const char* args;
    const char* mentions;
};

// Makes gtest show each parameterised case by its argument string in test output, instead of as
// raw bytes.
void PrintTo(const BadCommand& c, std::ostream* os) {
    *os << c.args;
}

class BadCommandTest : public CliTest, public ::testing::WithParamInterface<BadCommand> {};

TEST_P(BadCommandTest, ExitsTwoNamingTheOption) {
    const CommandResult r = runSarvok(GetParam().args, dir);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.output.find(GetParam().mentions), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("usage:"), std::string::npos);
}

// Malformed numbers are refused rather than read as a prefix. This covers a leading space or plus,
// a bare 0x, trailing letters, 0b and 0o prefixes, and 4294967296, which is 2^32, one past the
// 32-bit range. Also refused: options given twice, an empty argument, out-of-range values, and
// codec, file-type and frame-order mismatches.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadCommandTest,
    ::testing::Values(
        BadCommand{"--frobnicate", "--frobnicate"},
        BadCommand{"--screenshot 12", "--screenshot expects N:FILE.png"},
        BadCommand{"--screenshot 0:a.png", "--screenshot"},
        BadCommand{"--key 5:0x100", "--key expects N:BYTE"}, BadCommand{"--key x:esc", "--key"},
        BadCommand{"--stop-after", "--stop-after"}, BadCommand{"--stop-after ' 5'", "--stop-after"},
        BadCommand{"--stop-after +5", "--stop-after"},
        BadCommand{"--stop-after 0x", "--stop-after"},
        BadCommand{"--stop-after 5x", "--stop-after"},
        BadCommand{"--stop-after 0b11", "--stop-after"},
        BadCommand{"--stop-after 4294967296", "--stop-after"}, BadCommand{"--key 5:0o17", "--key"},
        BadCommand{"--gus-port 0x290", "--gus-port"}, BadCommand{"--gus-port 0x215", "--gus-port"},
        BadCommand{"--record show.avi",
                   "--record expects FILE.mp4, FILE.mkv, FILE.webp or FILE.gif"},
        BadCommand{"--record", "--record"}, BadCommand{"--record-scale 0", "--record-scale"},
        BadCommand{"--record-scale 9", "--record-scale"},
        BadCommand{"--scale 0", "--scale expects a whole number K from 1 to 16"},
        BadCommand{"--scale 17", "--scale"}, BadCommand{"--scale", "--scale"},
        BadCommand{"--record a.mkv --record-codec vp9", "--record-codec expects zmbv"},
        BadCommand{"--record a.mp4 --record-codec ffv1",
                   "--record-codec ffv1 goes into a .mkv file, not a.mp4"},
        BadCommand{"--record a.mkv --record-codec h264", "--record-codec h264 goes into an .mp4"},
        BadCommand{"--record-codec ffv1", "--record-codec is for a recording; add --record FILE"},
        BadCommand{"--start-at 0", "--start-at expects a frame number N from 1"},
        BadCommand{"--start-at 10 --stop-after 5", "--start-at 10 is after --stop-after 5"},
        BadCommand{"--screenshot 5:a.png --start-at 10", "--screenshot 5 is before --start-at 10"},
        BadCommand{"--wav a.wav --wav b.wav", "--wav is given twice; it takes one value"},
        BadCommand{"--start-at 5 --start-at 6", "--start-at is given twice"},
        BadCommand{"--stop-after 5 --stop-after 6", "--stop-after is given twice"},
        BadCommand{"--scale 2 --scale 3", "--scale is given twice"},
        BadCommand{"--headless ''", "an empty argument (\"\") is not an option"}));

TEST_F(CliTest, UnwritableOutputIsReportedBeforeTheShow) {
    const CommandResult r =
        runSarvok("--headless --stop-after 5 --screenshot 1:/nonexistent-dir/a.png "
                  "--trace t.jsonl",
                  dir);
    // Exit 1 with no trace file shows that output paths are checked before the show runs.
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.output.find("/nonexistent-dir/a.png"), std::string::npos) << r.output;
    EXPECT_FALSE(std::filesystem::exists(dir / "t.jsonl")) << "nothing ran";
}

TEST_F(CliTest, ScreenshotOfAFrameNeverReachedFails) {
    // Frame 9 comes after the stop at frame 5, so the screenshot is never taken. The run exits 1
    // and writes no file.
    const CommandResult r = runSarvok("--headless --stop-after 5 --screenshot 9:a.png", dir);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.output.find("--screenshot 9"), std::string::npos) << r.output;
    EXPECT_FALSE(std::filesystem::exists(dir / "a.png"));
}

// The screen of a terminal after text with carriage returns and line
// clearing: what a user reads, line by line.
std::vector<std::string> terminalLines(const std::string& text) {
    // Starts with one empty line. column is the cursor, which can sit before the end of the line
    // after a carriage return.
    std::vector<std::string> lines(1);
    size_t column = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        std::string& line = lines.back();
        // Erase-to-end keeps only what lies before the cursor, and i += 2 plus the loop's step
        // skips the three-byte sequence. For "abc\rX\033[K": the line is "abc", the return moves
        // to column 0, X overwrites to give "Xbc", and the erase leaves "X".
        if (text.compare(i, 3, "\033[K") == 0) {
            line.resize(std::min(line.size(), column));
            i += 2;
        } else if (text[i] == '\r') {
            column = 0;
        } else if (text[i] == '\n') {
            lines.emplace_back();
            column = 0;
        } else {
            // While the cursor is inside the line a character overwrites in place; at the end it
            // is appended.
            if (column < line.size())
                line[column] = text[i];
            else
                line += text[i];
            ++column;
        }
    }
    return lines;
}

TEST_F(CliTest, OnATerminalTheProgressBarLeavesTheShowsLineStanding) {
    // script writes its own copy of the session into the test's folder.
    const CommandResult r = testing_support::runIn(dir.string(), "script",
                                                   std::string("-qec \"'") + SARVOK_BINARY +
                                                       "' --headless --stop-after 60 --wav w.wav\" "
                                                       "session.txt");
    ASSERT_EQ(r.code, 0) << r.output;
    const std::vector<std::string> lines = terminalLines(r.output);
    ASSERT_GE(lines.size(), 2u) << r.output;
    // The card message stays on the first line. The progress bar redraws in place with carriage
    // returns and line clears, so after terminalLines only its final state, frame 60 of 60, is
    // left on the second line.
    EXPECT_EQ(lines[0], "Gravis Ultrasound at port 220h found.") << r.output;
    EXPECT_EQ(lines[1].substr(0, 1), "[") << r.output;
    EXPECT_NE(lines[1].find("frame 60/60 100.0%"), std::string::npos) << r.output;
}

// The files a whole-show run leaves, pinned byte for byte: a change to the WAV,
// the trace or a screenshot is a conscious one, made with these numbers.
TEST_F(CliTest, WholeShowFilesArePinned) {
    const CommandResult r = runSarvok(
        "--headless --wav w.wav --trace t.jsonl --screenshot 2600:a.png --screenshot 9000:b.png",
        dir);
    ASSERT_EQ(r.code, 0) << r.output;
    struct Pin {
        const char* file;
        uint64_t fnv;
    };
    // Each value is the FNV-1a hash of that file's bytes. When an output changes on purpose, the
    // failure message prints the new hash to put here.
    const Pin pins[] = {{"w.wav", 0x243e1379f7126358ull},
                        {"t.jsonl", 0xd5e97a2b2b910bc3ull},
                        {"a.png", 0xc95fdc3bae609c22ull},
                        {"b.png", 0x78c1bcf88cd390a0ull}};
    for (const Pin& pin : pins) {
        const std::string bytes = read(pin.file);
        // Starts from the 64-bit offset basis; for each byte, XOR it in, then multiply by the
        // 64-bit FNV prime, wrapping modulo 2^64.
        uint64_t h = 14695981039346656037ull; // FNV-1a, 64 bits
        for (const char c : bytes)
            h = (h ^ static_cast<uint8_t>(c)) * 1099511628211ull;
        EXPECT_EQ(h, pin.fnv) << pin.file << " is now 0x" << std::hex << h;
    }
}

} // namespace
