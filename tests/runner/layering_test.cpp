#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

// The documented seams between the rooms of src/. The per-room libraries
// check each room's quoted includes against what it may use when it is built;
// this checks what they cannot: system headers, C file functions, and the
// order of the rooms as a whole.
namespace {

namespace fs = std::filesystem;

struct SourceFile {
    fs::path path;
    std::string text;
};

std::vector<SourceFile> filesOf(const std::string& folder) {
    const fs::path root = fs::path(SARVOK_SOURCE_DIR) / folder;
    std::vector<SourceFile> files;
    if (!fs::is_directory(root)) {
        ADD_FAILURE() << root << " is not a folder";
        return files;
    }
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        files.push_back({entry.path(), text.str()});
    }
    return files;
}

std::vector<std::string> includesOf(const std::string& text) {
    std::vector<std::string> found;
    const std::regex include(R"(^\s*#\s*include\s*([<"][^>"]+[>"]))");
    std::istringstream lines(text);
    std::smatch match;
    for (std::string line; std::getline(lines, line);)
        if (std::regex_search(line, match, include)) found.push_back(match[1]);
    return found;
}

// The rooms from the bottom up: a room may include its own headers and those
// of rooms below it, never one beside it or above it. The window plays the
// native run (host), which writes its files through capture; so capture never
// sees the window, and the window uses capture only for file names and
// temporaries, never a codec (the rules below).
const std::map<std::string, int> kRank = {
    {"pc", 0},     {"services", 1}, {"display", 2}, {"music", 2},  {"scenes", 3}, {"show", 4},
    {"runner", 5}, {"capture", 6},  {"host", 7},    {"window", 8}, {"app", 9},    {"web", 9},
};

TEST(Layering, NoIncludeRunsBackUpTheRooms) {
    for (const auto& [room, rank] : kRank)
        for (const SourceFile& file : filesOf("src/" + room))
            for (const std::string& include : includesOf(file.text)) {
                if (include[0] != '"') continue;
                const std::string target = include.substr(1, include.find('/') - 1);
                const auto other = kRank.find(target);
                if (other == kRank.end() || target == room) continue;
                EXPECT_LT(other->second, rank) << file.path << " includes " << include << ": the "
                                               << room << " room may only use the rooms below it";
            }
}

struct Rule {
    std::vector<std::string> folders;
    std::vector<std::string> forbidden; // the start of an include, or a word of code
    const char* why;
};

const std::vector<std::string> kShow = {"src/display", "src/music", "src/scenes", "src/show"};
const std::vector<std::string> kCore = {"src/pc",     "src/services", "src/display", "src/music",
                                        "src/scenes", "src/show",     "src/runner"};

const Rule kRules[] = {
    {{"src/pc"},
     {"\"services/", "\"show/", "\"music/", "\"display/", "\"scenes/", "\"runner/", "\"assets/"},
     "the stand-in PC knows nothing of the show"},
    {kShow, {"\"pc/"}, "the show reaches the machine only through src/services"},
    {kCore,
     {"<SDL", "<libavcodec/", "<libavformat/", "<libavutil/", "<libswscale/", "<libswresample/",
      "<png.h>", "<cstdio>", "<stdio.h>", "<iostream>", "<fstream>"},
     "below the fronts nothing uses the operating system's windows, codecs or files"},
    {{"src/pc"}, {"fopen", "fread"}, "DOS reads the runner's file source"},
    {{"src/capture", "src/host", "src/window", "src/app", "src/web"},
     {"\"display/"},
     "fronts see frames through the VGA's view"},
    {{"src/capture", "src/host", "src/app", "src/web"},
     {"<SDL"},
     "only the window room uses SDL; the page's canvas and sound glue is its own"},
    {{"src/host", "src/window", "src/app", "src/web"},
     {"<libavcodec/", "<libavformat/", "<libavutil/", "<libswscale/", "<libswresample/", "<webp/",
      "<png.h>"},
     "only the capture room writes media files"},
};

TEST(Layering, NoRoomReachesPastItsSeam) {
    for (const Rule& rule : kRules)
        for (const std::string& folder : rule.folders)
            for (const SourceFile& file : filesOf(folder)) {
                const std::vector<std::string> includes = includesOf(file.text);
                for (const std::string& forbidden : rule.forbidden) {
                    const bool isInclude = forbidden[0] == '"' || forbidden[0] == '<';
                    bool found = false;
                    if (isInclude) {
                        for (const std::string& include : includes)
                            found = found || include.rfind(forbidden, 0) == 0;
                    } else {
                        found =
                            std::regex_search(file.text, std::regex("\\b" + forbidden + "\\s*\\("));
                    }
                    EXPECT_FALSE(found) << file.path << " uses " << forbidden << ": " << rule.why;
                }
            }
}

} // namespace
