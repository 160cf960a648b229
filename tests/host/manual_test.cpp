// What the program says about itself, and what an installation puts beside
// it: the manual page kept in step with --help, --version, the desktop entry
// and the icons.
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "host/options.h"
#include "support/png_file.h"
#include "support/run_command.h"

namespace {

// A file that cannot be opened reads as an empty string, so the tests that search it fail on their
// finds instead of stopping here.
std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The manual's source with roff's escaped hyphens as plain ones.
std::string manualSource() {
    // roff writes a hyphen in an option as a backslash and a hyphen; turning "\-\-trace" into
    // "--trace" lets the help's plain names match the manual's.
    return std::regex_replace(readText(SARVOK_SOURCE_DIR "/docs/sarvok.6"), std::regex(R"(\\-)"),
                              "-");
}

// The lines of one section: from ".SH NAME" to the next ".SH".
std::string section(const std::string& manual, const std::string& name) {
    // The trailing newline keeps a heading from matching a longer one that starts the same way,
    // and makes a missing section come back empty.
    const size_t start = manual.find(".SH " + name + "\n");
    if (start == std::string::npos) return "";
    // The search starts past the section's own heading, and the section ends before the newline of
    // the next ".SH"; the last section runs to the end of the text.
    const size_t end = manual.find("\n.SH ", start + 1);
    return manual.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::set<std::string> optionNames(const std::string& text) {
    std::set<std::string> names;
    // A name counts only at a line start or after whitespace, a quote, "|" or "[", so words such
    // as "non-zero" give nothing; "[--trace FILE|-h]" gives "--trace" and "-h", since capitals and
    // digits end a name.
    const std::regex option(R"((^|[\s"|\[])(--?[a-z][a-z-]*))");
    for (std::sregex_iterator i(text.begin(), text.end(), option), end; i != end; ++i)
        names.insert((*i)[2]);
    return names;
}

// The options --help lists: the names at the start of its option lines.
std::set<std::string> helpOptions() {
    std::set<std::string> names;
    std::istringstream help(host::helpText());
    for (std::string line; std::getline(help, line);)
        if (line.rfind("  -", 0) == 0) {
            const std::set<std::string> here = optionNames(line.substr(0, line.find("   ", 2)));
            names.insert(here.begin(), here.end());
        }
    return names;
}

// The tags of an OPTIONS section: the line after each .TP.
std::set<std::string> manualOptions(const std::string& options) {
    std::set<std::string> names;
    std::istringstream lines(options);
    for (std::string line; std::getline(lines, line);)
        if (line == ".TP" && std::getline(lines, line)) {
            // The tag line's first word is dropped before its option names are taken.
            const std::set<std::string> here = optionNames(line.substr(line.find(' ')));
            names.insert(here.begin(), here.end());
        }
    return names;
}

TEST(ManualPage, DescribesEveryOptionOfTheHelpAndNoOther) {
    const std::string manual = manualSource();
    const std::set<std::string> help = helpOptions();
    // Without this floor, a help whose format no longer matched would give an empty set and might
    // still equal an empty manual set.
    ASSERT_GE(help.size(), 12u) << "the help's option lines were not found";
    EXPECT_EQ(manualOptions(section(manual, "OPTIONS")), help);

    const std::set<std::string> synopsis = optionNames(section(manual, "SYNOPSIS"));
    for (const std::string& name : help)
        if (name != "-h") EXPECT_TRUE(synopsis.count(name)) << name << " is not in the synopsis";
}

TEST(ManualPage, NamesTheKeysAndExitCodesTheHelpNames) {
    const std::string manual = manualSource();
    const std::string help = host::helpText();
    const std::string keys = section(manual, "KEYS");
    const std::regex key(R"(Esc|F[0-9]+|Alt\+Enter|Ctrl-C)");
    int seen = 0;
    for (std::sregex_iterator i(help.begin(), help.end(), key), end; i != end; ++i, ++seen)
        EXPECT_NE(keys.find(i->str()), std::string::npos) << i->str() << " is not under KEYS";
    // Both this floor and the exact count below catch a pattern that has stopped matching the
    // help.
    EXPECT_GE(seen, 5);

    const std::string exitStatus = section(manual, "EXIT STATUS");
    const std::string codes = help.substr(help.find("Exit codes:"));
    // For a line such as "2 when ...", group 1 is "2", and the manual must hold ".B 2" on a line
    // of its own.
    const std::regex code(R"((\d+) (when|for))");
    seen = 0;
    for (std::sregex_iterator i(codes.begin(), codes.end(), code), end; i != end; ++i, ++seen)
        EXPECT_NE(exitStatus.find(".B " + (*i)[1].str() + "\n"), std::string::npos)
            << "exit code " << (*i)[1] << " is not under EXIT STATUS";
    EXPECT_EQ(seen, 3);
}

TEST(ManualPage, TitleNamesTheProgramsVersion) {
    const std::string manual = manualSource();
    // The first line of the source is the .TH line; SARVOK_VERSION is a string literal joined onto
    // the quoted text.
    const std::string title = manual.substr(0, manual.find('\n'));
    EXPECT_NE(title.find("\"sarvok " SARVOK_VERSION "\""), std::string::npos)
        << title << ": the version in project() and in the manual's .TH line differ";
}

TEST(ManualPage, RendersWithoutWarnings) {
    if (std::system("command -v groff >/dev/null") != 0) GTEST_SKIP() << "groff is not installed";
    const testing_support::CommandResult r =
        testing_support::runIn(".", "groff", "-man -ww -z '" SARVOK_SOURCE_DIR "/docs/sarvok.6'");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.output, "");
}

TEST(Version, NamesTheProgramsVersionAndItsLibraries) {
    const testing_support::CommandResult r =
        testing_support::runIn(".", SARVOK_BINARY, "--version");
    EXPECT_EQ(r.code, 0);
    // regex_match needs the whole output to match, with both library versions in three dotted
    // parts.
    EXPECT_TRUE(std::regex_match(r.output, std::regex("sarvok " SARVOK_VERSION "\n"
                                                      "built with SDL [0-9]+\\.[0-9]+\\.[0-9]+ and "
                                                      "libavcodec [0-9]+\\.[0-9]+\\.[0-9]+\n")))
        << r.output;
}

TEST(DesktopEntry, IsValidAndStartsTheProgramWithItsIcon) {
    const std::string path = SARVOK_SOURCE_DIR "/packaging/sarvok.desktop";
    const std::string entry = readText(path);
    // The newlines on both sides make each key a whole line, not just a prefix of one.
    EXPECT_NE(entry.find("\nExec=sarvok\n"), std::string::npos);
    EXPECT_NE(entry.find("\nIcon=sarvok\n"), std::string::npos);
    if (std::system("command -v desktop-file-validate >/dev/null") != 0)
        GTEST_SKIP() << "desktop-file-validate is not installed (scripts/install-deps test)";
    const testing_support::CommandResult r =
        testing_support::runIn(".", "desktop-file-validate", "'" + path + "'");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.output, "");
}

// The icon at each size of the theme: the title's art, square, and the larger
// sizes pixel for pixel the same picture.
TEST(Icon, DrawnFromTheTitleAtEachSize) {
    testing_support::PngImage icons[3];
    const uint32_t sizes[3] = {48, 128, 256};
    for (int k = 0; k < 3; ++k) {
        const std::string size = std::to_string(sizes[k]);
        const std::string path = SARVOK_ICON_THEME "/" + size + "x" + size + "/apps/sarvok.png";
        ASSERT_TRUE(testing_support::readPng(path, icons[k])) << path;
        EXPECT_EQ(icons[k].width, sizes[k]);
        EXPECT_EQ(icons[k].height, sizes[k]);
        EXPECT_EQ(icons[k].colorType, PNG_COLOR_TYPE_RGB);
        std::set<uint32_t> colours;
        // Each pixel is three bytes; packing them into one 24-bit number counts distinct colours,
        // and i + 2 stops before any partial triple.
        for (size_t i = 0; i + 2 < icons[k].pixels.size(); i += 3)
            colours.insert(uint32_t(icons[k].pixels[i]) << 16 | icons[k].pixels[i + 1] << 8 |
                           icons[k].pixels[i + 2]);
        EXPECT_GT(colours.size(), 20u) << size << ": a picture, not a plain square";
    }
    // 256 is 128 with each pixel doubled.
    for (uint32_t y = 0; y < 256; ++y)
        for (uint32_t x = 0; x < 256; ++x)
            for (uint32_t c = 0; c < 3; ++c)
                ASSERT_EQ(icons[2].pixels[(y * 256 + x) * 3 + c],
                          icons[1].pixels[((y / 2) * 128 + x / 2) * 3 + c])
                    << x << "," << y;
}

} // namespace
