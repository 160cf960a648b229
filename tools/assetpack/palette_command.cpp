#include <sstream>

#include "asset_error.h"
#include "commands.h"
#include "packed_array.h"
#include "source_file.h"

namespace assetpack {
namespace {

constexpr int ColourCount = 248;
constexpr int MaxComponent = 63;

// Colours the scene relies on being black: the background, the value 0 of
// every offset range (sparkles 8, ground and sprites 24, gunner 40), the
// unused colours 168..183 and the title's own black, 184, which also fills
// the band that the title's slide leaves below it.
bool mustBeBlack(int colour) {
    return colour == 0 || colour == 8 || colour == 24 || colour == 40 ||
           (colour >= 168 && colour <= 184);
}

std::string stripComment(const std::string& line) {
    const size_t hash = line.find('#');
    return hash == std::string::npos ? line : line.substr(0, hash);
}

bool isDigits(const std::string& word) {
    return !word.empty() && word.find_first_not_of("0123456789") == std::string::npos;
}

// A number as the palette writes it: decimal digits alone. A sign, a point or
// a trailing letter is a typing slip, never a value to guess at.
int number(const std::string& word, const std::string& what, const std::string& place,
           const std::string& source) {
    if (!isDigits(word))
        throw assetError(source, place + what + " '" + word +
                                     "' is not a number written in digits 0..9 alone");
    if (word.size() > 3)
        throw assetError(source, place + what + " " + word +
                                     " has more digits than any palette value (three at most)");
    return std::stoi(word);
}

} // namespace

// palette PALETTE.txt SYMBOL OUT_STEM
//
// One colour a line, "INDEX R G B" with 6-bit components, indexes 0..247 in
// order; '#' starts a comment.
void packPalette(const std::vector<std::string>& arguments) {
    const std::string& source = arguments[0];
    std::istringstream in(readSourceText(source));
    std::vector<uint8_t> bytes;
    std::string line;
    int lineNumber = 0;
    int next = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        std::istringstream fields(stripComment(line));
        std::vector<std::string> words;
        for (std::string word; fields >> word;)
            words.push_back(word);
        if (words.empty()) continue;
        const std::string place = "line " + std::to_string(lineNumber) + ": ";
        if (words[0].find_first_of("0123456789") == std::string::npos)
            throw assetError(source, place + "expected 'INDEX R G B', found '" + words[0] + "'");
        const int index = number(words[0], "colour", place, source);
        if (index != next)
            throw assetError(source, place + "colour " + std::to_string(index) + " where colour " +
                                         std::to_string(next) + " comes next");
        if (next == ColourCount)
            throw assetError(source, place + "colour " + std::to_string(index) +
                                         "; the palette holds colours 0.." +
                                         std::to_string(ColourCount - 1));
        if (words.size() != 4)
            throw assetError(source, place + "expected 'INDEX R G B' with three components");
        int rgb[3];
        for (int c = 0; c < 3; ++c) {
            rgb[c] = number(words[static_cast<size_t>(c) + 1], "component", place, source);
            if (rgb[c] > MaxComponent)
                throw assetError(source, place + "component " + words[static_cast<size_t>(c) + 1] +
                                             " is outside the DAC's 0..63");
        }
        if (mustBeBlack(index) && (rgb[0] || rgb[1] || rgb[2]))
            throw assetError(source, place + "colour " + std::to_string(index) +
                                         " must be black (0 0 0): the scene draws its empty "
                                         "pixels with it");
        for (const int component : rgb)
            bytes.push_back(static_cast<uint8_t>(component));
        ++next;
    }
    if (next != ColourCount)
        throw assetError(source, "holds " + std::to_string(next) + " colours; the palette needs " +
                                     std::to_string(ColourCount));
    writePackedArray(arguments[2], arguments[1], source, bytes);
}

} // namespace assetpack
