// --start-at N: the files hold frames N to the end, exactly as a whole run
// has them there.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

#include "support/run_command.h"

namespace {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct StartAtCliTest : ::testing::Test {
    std::filesystem::path dir;
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("sarvok-start-at-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    testing_support::CommandResult sarvok(const std::string& args) {
        return testing_support::runIn(dir.string(), SARVOK_BINARY, args);
    }
};

// Both runs stop after frame 2,300; the clip's sound is the whole run's from
// frame 2,000's start on: 301 frames of 44,100 × 2,108 / 125,875 samples.
TEST_F(StartAtCliTest, ClipIsAPieceOfTheWholeRun) {
    const std::string shots = " --screenshot 2000:a.png --screenshot 2300:b.png";
    auto r = sarvok("--headless --stop-after 2300 --wav whole.wav" + shots);
    ASSERT_EQ(r.code, 0) << r.output;
    std::filesystem::rename(dir / "a.png", dir / "whole-a.png");
    std::filesystem::rename(dir / "b.png", dir / "whole-b.png");
    r = sarvok("--headless --start-at 2000 --stop-after 2300 --wav clip.wav --trace t.jsonl" +
               shots);
    ASSERT_EQ(r.code, 0) << r.output;

    constexpr size_t kHeader = 44;
    const std::string whole = readFile(dir / "whole.wav").substr(kHeader);
    const std::string clip = readFile(dir / "clip.wav").substr(kHeader);
    const size_t clipFrames = clip.size() / 4;
    EXPECT_GE(clipFrames, 222298u - 1);
    EXPECT_LE(clipFrames, 222298u + 1);
    ASSERT_LT(clip.size(), whole.size());
    EXPECT_TRUE(whole.compare(whole.size() - clip.size(), clip.size(), clip) == 0)
        << "the clip's samples are not the end of the whole run's";

    EXPECT_EQ(readFile(dir / "a.png"), readFile(dir / "whole-a.png"));
    EXPECT_EQ(readFile(dir / "b.png"), readFile(dir / "whole-b.png"));

    // The trace keeps the show's own frame numbers and nothing from before.
    const std::string trace = readFile(dir / "t.jsonl");
    ASSERT_EQ(trace.rfind("{\"frame\":", 0), 0u) << trace;
    EXPECT_GE(std::stoull(trace.substr(9)), 2000u) << trace;
    EXPECT_NE(trace.find("{\"frame\":2300,\"event\":\"exit\",\"code\":0}"), std::string::npos)
        << trace;
}

// Keys before the start still shape the run: Esc at 900 ends the opening.
TEST_F(StartAtCliTest, KeysBeforeTheStartStillHappen) {
    const std::string keys = " --key 900:esc --key 901:esc-release --screenshot 1500:a.png";
    auto r = sarvok("--headless --no-sound --stop-after 1500" + keys);
    ASSERT_EQ(r.code, 0) << r.output;
    std::filesystem::rename(dir / "a.png", dir / "whole-a.png");
    r = sarvok("--headless --no-sound --start-at 1200 --stop-after 1500" + keys);
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(readFile(dir / "a.png"), readFile(dir / "whole-a.png"));
}

} // namespace
