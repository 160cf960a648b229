// assetpack: checks the show's asset sources and packs them into C++ arrays.
//
//     assetpack KIND ARGUMENTS...
//
// A source that breaks a limit ends the run with one line on stderr naming
// the file, the place and the limit, and exit code 1; nothing is written.
#include <cctype>
#include <cstring>
#include <iostream>
#include <vector>

#include "asset_error.h"
#include "commands.h"

namespace {

struct Command {
    const char* name;
    const char* arguments;
    void (*pack)(const std::vector<std::string>& arguments);
};

// A new asset kind is one file with its pack function and one row here. Every
// kind's arguments end in SYMBOL OUT_STEM.
constexpr Command Commands[] = {
    {"font", "small|big SHEET.png SYMBOL OUT_STEM", assetpack::packFont},
    {"textblock", "TEXT.txt SYMBOL OUT_STEM", assetpack::packTextBlockFile},
    {"module", "TUNE.xm SYMBOL OUT_STEM", assetpack::packModule},
    {"report", "REPORT.txt SYMBOL OUT_STEM", assetpack::packReportFile},
    {"pictures", "FOLDER SYMBOL OUT_STEM", assetpack::packPictures},
    {"palette", "PALETTE.txt SYMBOL OUT_STEM", assetpack::packPalette},
    {"art",
     "title|ground|ground-backdrop|gunner|walker|flyer|shots|explosions|sparkles PICTURE.png "
     "SYMBOL OUT_STEM",
     assetpack::packOpeningArt},
    {"credits", "CREDITS.txt SYMBOL OUT_STEM", assetpack::packCredits},
};

size_t argumentCount(const Command& command) {
    size_t count = 1;
    for (const char* c = command.arguments; *c; ++c)
        count += *c == ' ';
    return count;
}

int usage() {
    std::cerr << "usage:\n";
    for (const Command& command : Commands)
        std::cerr << "  assetpack " << command.name << " " << command.arguments << "\n";
    std::cerr << "OUT_STEM.h and OUT_STEM.cpp declare and define assets::SYMBOL.\n";
    return 2;
}

bool isIdentifier(const std::string& name) {
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
    for (const char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    for (const Command& command : Commands) {
        if (std::strcmp(argv[1], command.name) != 0) continue;
        const std::vector<std::string> arguments(argv + 2, argv + argc);
        if (arguments.size() != argumentCount(command)) return usage();
        if (!isIdentifier(arguments[arguments.size() - 2])) return usage();
        try {
            command.pack(arguments);
        } catch (const assetpack::AssetError& error) {
            std::cerr << error.what() << "\n";
            return 1;
        }
        return 0;
    }
    return usage();
}
