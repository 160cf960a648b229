#include <fstream>
#include <sstream>

#include "asset_error.h"
#include "commands.h"
#include "packed_array.h"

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

} // namespace

// palette PALETTE.txt SYMBOL OUT_STEM
//
// One colour a line, "INDEX R G B" with 6-bit components, indexes 0..247 in
// order; '#' starts a comment.
void packPalette(const std::vector<std::string>& arguments) {
    const std::string& source = arguments[0];
    std::ifstream in(source, std::ios::binary);
    if (!in) throw assetError(source, "cannot be opened");
    std::vector<uint8_t> bytes;
    std::string line;
    int lineNumber = 0;
    int next = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        std::istringstream fields(stripComment(line));
        int index = 0;
        if (!(fields >> index)) {
            std::string word;
            if (std::istringstream(stripComment(line)) >> word)
                throw assetError(source, "line " + std::to_string(lineNumber) +
                                             ": expected 'INDEX R G B', found '" + word + "'");
            continue;
        }
        const std::string place = "line " + std::to_string(lineNumber) + ": ";
        if (index != next)
            throw assetError(source, place + "colour " + std::to_string(index) + " where colour " +
                                         std::to_string(next) + " comes next");
        if (next == ColourCount)
            throw assetError(source, place + "colour " + std::to_string(index) +
                                         "; the palette holds colours 0.." +
                                         std::to_string(ColourCount - 1));
        int rgb[3];
        std::string rest;
        if (!(fields >> rgb[0] >> rgb[1] >> rgb[2]) || (fields >> rest))
            throw assetError(source, place + "expected 'INDEX R G B' with three components");
        for (const int component : rgb)
            if (component < 0 || component > MaxComponent)
                throw assetError(source, place + "component " + std::to_string(component) +
                                             " is outside the DAC's 0..63");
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
