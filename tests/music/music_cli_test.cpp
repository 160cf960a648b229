/*
 * Runs the built show binary headless in a fresh directory per test, then checks its console
 * output and the WAV it writes. One test compares two full runs byte for byte and checks that the
 * tune is not silent. One checks the card announcement for a non-default port. The last checks
 * that --no-sound announces no card and writes the same number of samples, all zero.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "support/run_command.h"

namespace {

namespace fs = std::filesystem;

using testing_support::CommandResult;

CommandResult sarvok(const std::string& args, const fs::path& dir) {
    return testing_support::runIn(dir.string(), SARVOK_BINARY, args);
}

std::vector<char> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The PCM bytes of a 44-byte-header WAV, as 16-bit samples.
std::vector<int16_t> samples(const std::vector<char>& wav) {
    // Takes the header as exactly 44 bytes; memcpy copies the PCM bytes out without casting the
    // char buffer.
    std::vector<int16_t> out((wav.size() - 44) / 2);
    std::memcpy(out.data(), wav.data() + 44, out.size() * 2);
    return out;
}

struct MusicCli : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        // The process id and test name keep concurrent runs and tests from sharing files; TearDown
        // deletes the directory afterwards.
        dir = fs::temp_directory_path() /
              ("sarvok-music-" + std::to_string(getpid()) + "-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
};

// Both scenes end on ESC; the tune plays for about 50 seconds of show.
const char* const kShow = "--headless --key 2800:esc --key 2801:esc-release --key 3000:esc";

TEST_F(MusicCli, TwoRunsWriteTheSameSoundToTheBit) {
    const CommandResult a = sarvok(std::string(kShow) + " --wav a.wav", dir);
    const CommandResult b = sarvok(std::string(kShow) + " --wav b.wav", dir);
    ASSERT_EQ(a.code, 0) << a.output;
    ASSERT_EQ(b.code, 0) << b.output;
    const std::vector<char> first = readFile(dir / "a.wav");
    // At least 50 seconds of audio: 3000/60 = 50, times 44100 frames at 4 bytes each, is 8,820,000
    // bytes after the header.
    ASSERT_GT(first.size(), 44u + 3000u / 60 * 44100 * 4);
    EXPECT_TRUE(first == readFile(dir / "b.wav"));
    const std::vector<int16_t> pcm = samples(first);
    // At least one sample must be nonzero.
    EXPECT_NE(std::count(pcm.begin(), pcm.end(), 0), static_cast<long>(pcm.size()))
        << "the tune is heard";
}

TEST_F(MusicCli, CardAt240hIsAnnounced) {
    const CommandResult r = sarvok("--headless --gus-port 0x240 --stop-after 5", dir);
    ASSERT_EQ(r.code, 0) << r.output;
    // The announcement, with the port in hex, is the only console output.
    EXPECT_EQ(r.output, "Gravis Ultrasound at port 240h found.\n");
}

TEST_F(MusicCli, NoSoundWritesSilenceOnTheSameSampleGrid) {
    const CommandResult card = sarvok("--headless --stop-after 300 --wav card.wav", dir);
    const CommandResult none = sarvok("--headless --stop-after 300 --no-sound --wav none.wav", dir);
    ASSERT_EQ(card.code, 0) << card.output;
    ASSERT_EQ(none.code, 0) << none.output;
    // With --no-sound no card is announced.
    EXPECT_EQ(none.output.find("Gravis"), std::string::npos) << none.output;
    const std::vector<int16_t> silent = samples(readFile(dir / "none.wav"));
    // The silent run keeps the same sample count as the run with a card.
    EXPECT_EQ(silent.size(), samples(readFile(dir / "card.wav")).size());
    EXPECT_EQ(std::count(silent.begin(), silent.end(), 0), static_cast<long>(silent.size()));
}

} // namespace
