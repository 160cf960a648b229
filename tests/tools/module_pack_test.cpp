#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "../music/module_builder.h"
#include "../music/shipped_module.h"
#include "assets/packed.h"
#include "support/run_command.h"

using testing_support::Cell;
using testing_support::ModuleContent;
using testing_support::Pattern;
using testing_support::Row;
using testing_support::Sample;

namespace {

namespace fs = std::filesystem;

using PackRun = testing_support::CommandResult;

// Runs assetpack from the top folder, as the build does, so that reports
// name fixtures by their path in the repository.
PackRun assetpack(const std::string& arguments) {
    return testing_support::runIn(SARVOK_SOURCE_DIR, SARVOK_ASSETPACK, arguments);
}

// Within the player's subset: two rows of four channels, instruments 1 and
// 24 with a sample each, 2 to 23 without.
ModuleContent goodContent() {
    ModuleContent content;
    // Each row lists cells from channel 1. Row 0 uses effect 0x0C and row 1 uses effect 0x0A, both
    // effects the player accepts.
    content.patterns = {Pattern{Row{Cell{49, 1, 0, 0x0C, 0x30}}, Row{Cell{0, 0, 0, 0x0A, 0x02}}}};
    // Instruments are counted from 1 in reports but from 0 here, so index 0 is instrument 1 and
    // index 23 is instrument 24.
    content.instruments.assign(24, std::nullopt);
    // A loop from 20 for 80 bytes ends exactly at the sample's 100th byte. The loop case oversteps
    // this limit by one byte.
    content.instruments[0] = Sample{std::vector<int8_t>(100, 10), 20, 80, true};
    // Instrument 24 must have a sample, yet no pattern may use it. Separate cases below break each
    // of these two rules.
    content.instruments[23] = Sample{std::vector<int8_t>(50, 10)};
    return content;
}

struct BadModule {
    const char* name;
    std::function<void(ModuleContent&)> change;
    std::string report; // after "<file>: "
    // Runs on the encoded bytes, for faults the content cannot express. When it is empty, no patch
    // is applied.
    std::function<void(std::vector<uint8_t>&)> patch = {};
};

// Lets gtest print a case by its name in test names and failure messages, instead of dumping the
// struct's bytes.
void PrintTo(const BadModule& c, std::ostream* os) {
    *os << c.name;
}

// Worked sizes: the 256 KB case adds 262144 − 100 bytes to the 100 of instrument 1 and the 50 of
// instrument 24, giving the reported 262194. The header case stores 44 + 1 × 256 = 300
// little-endian at offset 60.
const BadModule BadModules[] = {
    {"more than 32 channels", [](ModuleContent& s) { s.channels = 33; },
     "33 channels; the player has 1 to 32"},
    {"effect other than A, C and F",
     [](ModuleContent& s) {
         // An empty first cell puts the bad effect in channel 2, since the report counts channels
         // from 1.
         s.patterns[0][1] = Row{Cell{}, Cell{50, 1, 0, 0x04, 0x44}};
     },
     "pattern 0, row 1, channel 2: effect 0x04 0x44; the player knows only 0x0A (volume slide), "
     "0x0C (set volume) and 0x0F (speed, ignored)"},
    {"16-bit sample", [](ModuleContent& s) { s.instruments[0]->otherTypeBits = 0x10; },
     "instrument 1: 16-bit sample; the player plays 8-bit samples only"},
    {"more than 256 KB of samples",
     [](ModuleContent& s) { s.instruments[4] = Sample{std::vector<int8_t>(262144 - 100, 1)}; },
     "262194 bytes of sample data; at most 262144 (256 KB) go on the card"},
    {"instrument 24 in a pattern",
     [](ModuleContent& s) {
         // Replacing all of row 1 leaves row 0's instrument 1 untouched, so the only fault is
         // instrument 24 appearing in a pattern.
         s.patterns[0][1] = Row{Cell{49, 24}};
     },
     "pattern 0, row 1, channel 1: instrument 24 is the opening scene's sound effect; no pattern "
     "may play it"},
    {"key-off",
     [](ModuleContent& s) {
         // Note 97 sits in the third cell, so the report names channel 3.
         s.patterns[0][1] = Row{Cell{}, Cell{}, Cell{97}};
     },
     "pattern 0, row 1, channel 3: key-off (note 97); the player starts the sample again "
     "instead"},
    {"note below 8", [](ModuleContent& s) { s.patterns[0][0][0].note = 7; },
     "pattern 0, row 0, channel 1: note 7; the player plays notes 8 to 96"},
    {"volume column", [](ModuleContent& s) { s.patterns[0][0][0].volumeColumn = 0x50; },
     "pattern 0, row 0, channel 1: volume column 0x50; the player ignores it, use effect 0x0C "
     "instead"},
    {"256 rows", [](ModuleContent& s) { s.patterns[0].resize(256); },
     "pattern 0: 256 rows; the player plays 1 to 255"},
    {"order names a missing pattern",
     [](ModuleContent& s) {
         // Position 1 names pattern 1, one past the single pattern that goodContent builds.
         s.order = {0, 1};
     },
     "order position 1 names pattern 1; the module has 1 patterns"},
    {"ping-pong loop", [](ModuleContent& s) { s.instruments[0]->otherTypeBits = 0x02; },
     "instrument 1: ping-pong loop; the player plays forward loops only"},
    {"loop outside the sample", [](ModuleContent& s) { s.instruments[0]->loopLength = 81; },
     "instrument 1: loop from 20 for 81 bytes; it must lie inside the sample's 100 bytes"},
    {"no sample for the sound effect", [](ModuleContent& s) { s.instruments.resize(23); },
     "instrument 24 has no sample; the opening scene plays it as a sound effect"},
    {"header size", [](ModuleContent&) {}, "header size 300; the player takes it as 276",
     [](std::vector<uint8_t>& bytes) { bytes[60] = 44, bytes[61] = 1; }},
    {"truncated", [](ModuleContent&) {},
     "instrument 24's sample data runs past the end of the file (SIZE bytes)",
     [](std::vector<uint8_t>& bytes) { bytes.resize(bytes.size() - 1); }},
};

class ModulePack : public ::testing::TestWithParam<BadModule> {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("module_pack_test_" + std::to_string(getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_P(ModulePack, ModuleOutsideThePlayersSubsetStopsTheBuildWithOneLine) {
    const BadModule& c = GetParam();
    ModuleContent content = goodContent();
    // The steps must run in this order: change the content, encode it, then patch the bytes, so
    // that a patch sees the final layout.
    c.change(content);
    std::vector<uint8_t> bytes = testing_support::buildModule(content);
    if (c.patch) c.patch(bytes);
    const fs::path source = dir_ / "tune.xm";
    std::ofstream(source, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    const std::string out = (dir_ / "out").string();
    const PackRun run = assetpack("module '" + source.string() + "' Tune '" + out + "'");
    EXPECT_EQ(run.code, 1);
    std::string report = c.report;
    // The word SIZE in a report is replaced with the byte count after any patch, so the truncated
    // case expects the shortened length.
    if (const size_t at = report.find("SIZE"); at != std::string::npos)
        report.replace(at, 4, std::to_string(bytes.size()));
    EXPECT_EQ(run.output, source.string() + ": " + report + "\n");
    EXPECT_FALSE(fs::exists(out + ".cpp"));
}

// Creates one test per entry of BadModules, named through PrintTo.
INSTANTIATE_TEST_SUITE_P(Cases, ModulePack, ::testing::ValuesIn(BadModules));

TEST(ModulePackGood, TheSubsetItselfPacksSilently) {
    const fs::path dir =
        fs::temp_directory_path() / ("module_pack_good_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::vector<uint8_t> bytes = testing_support::buildModule(goodContent());
    std::ofstream((dir / "tune.xm").string(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    const PackRun run = assetpack("module '" + (dir / "tune.xm").string() + "' Tune '" +
                                  (dir / "out").string() + "'");
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.output, "");
    EXPECT_TRUE(fs::exists(dir / "out.cpp"));
    fs::remove_all(dir);
}

TEST(ModulePackGood, TheBuildPacksTheShippedTune) {
    const std::vector<uint8_t> file = testing_support::shippedModule();
    // ASSERT on the sizes first, so that std::equal never reads past the end of the Tune table.
    ASSERT_EQ(sizeof assets::Tune, file.size()) << testing_support::shippedModulePath();
    EXPECT_TRUE(std::equal(file.begin(), file.end(), assets::Tune));
}

} // namespace
