#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

struct Rule {
    const char* folder;
    const char* forbidden;
    const char* why;
};

// The seams that keep the core portable and the fronts honest.
const Rule kRules[] = {
    {"src/host", "\"display/", "fronts see frames through the VGA's view"},
    {"src/pc", "fopen", "DOS reads the runner's file source"},
    {"src/pc", "fread", "DOS reads the runner's file source"},
    {"src/pc", "<cstdio>", "DOS reads the runner's file source"},
    {"src/runner", "<SDL", "the core runner uses nothing of the operating system"},
    {"src/runner", "<png.h>", "the core runner uses nothing of the operating system"},
    {"src/runner", "<cstdio>", "the core runner uses nothing of the operating system"},
    {"src/runner", "<stdio.h>", "the core runner uses nothing of the operating system"},
    {"src/runner", "<iostream>", "the core runner uses nothing of the operating system"},
    {"src/web", "\"display/", "fronts see frames through the VGA's view"},
    {"src/web", "<SDL", "the page's canvas and sound glue is its own"},
};

TEST(Layering, NoFolderReachesPastItsSeam) {
    for (const Rule& rule : kRules) {
        const std::filesystem::path folder = std::filesystem::path(SARVOK_SOURCE_DIR) / rule.folder;
        ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            EXPECT_EQ(text.str().find(rule.forbidden), std::string::npos)
                << entry.path() << " has " << rule.forbidden << ": " << rule.why;
        }
    }
}

} // namespace
