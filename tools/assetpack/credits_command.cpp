/*
 * Packs the opening scene's credits: the source text goes through packTextBlocks, and the packed
 * bytes are then read back by splitBlocks and checked against the fixed shape the credits scene
 * needs before writePackedArray writes them. In the packed form each line ends in 0x00, and 0xFE
 * after a line means another line in the same font follows. Each block holds its small lines, then
 * its big lines, and a single 0xFF closes the credits. The checks require 11 blocks, a 6..18
 * character heading ending in a colon, names of 8..17 characters, and codes no higher than 0x5B.
 */
#include <fstream>
#include <sstream>

#include "asset_error.h"
#include "commands.h"
#include "packed_array.h"
#include "text_blocks.h"

namespace assetpack {
namespace {

constexpr int BlockCount = 11;
constexpr size_t FirstBlockBigLines = 5;
constexpr size_t MinHeading = 6, MaxHeading = 18;
constexpr size_t MinName = 8, MaxName = 17;
constexpr uint8_t LastCode = 0x5B; // the shaded square / U-umlaut; no other picture code
constexpr uint8_t LineEnd = 0x00;
constexpr uint8_t SameFontFollows = 0xFE;
constexpr uint8_t EndOfCredits = 0xFF;

struct CreditsBlock {
    std::vector<std::string> small;
    std::vector<std::string> big;
};

// Reads packed text blocks back into lines; the packer has already checked
// their form, so this only splits.
std::vector<CreditsBlock> splitBlocks(const std::vector<uint8_t>& bytes, size_t* end) {
    std::vector<CreditsBlock> blocks;
    size_t at = 0;
    while (at < bytes.size() && bytes[at] != EndOfCredits) {
        CreditsBlock block;
        for (std::vector<std::string>* lines : {&block.small, &block.big}) {
            for (;;) {
                std::string line;
                while (at < bytes.size() && bytes[at] != LineEnd)
                    line += static_cast<char>(bytes[at++]);
                // Steps over the 0x00 line end; if the bytes ran out this moves at one past their
                // size, which ends both loops.
                ++at;
                lines->push_back(line);
                if (at >= bytes.size() || bytes[at] != SameFontFollows) break;
                ++at;
            }
        }
        blocks.push_back(block);
    }
    *end = at;
    return blocks;
}

void checkLine(const std::string& line, size_t min, size_t max, const std::string& place,
               const std::string& path) {
    if (line.size() < min || line.size() > max)
        throw assetError(path, place + " \"" + line + "\" has " + std::to_string(line.size()) +
                                   " characters; it takes " + std::to_string(min) + " to " +
                                   std::to_string(max));
    // The byte is compared as unsigned, so bytes 0x80 and above count as past 0x5B rather than
    // negative.
    for (const char c : line)
        if (static_cast<uint8_t>(c) > LastCode)
            throw assetError(path, place + " \"" + line +
                                       "\" uses a picture symbol other than the square; the "
                                       "credits hold codes 0x20..0x5B only");
}

void checkCredits(const std::vector<uint8_t>& bytes, const std::string& path) {
    size_t end = 0;
    const std::vector<CreditsBlock> blocks = splitBlocks(bytes, &end);
    // Valid only when end is the last index and holds 0xFF; the || stops before bytes[end] is read
    // when end is out of range.
    if (end + 1 != bytes.size() || bytes[end] != EndOfCredits)
        throw assetError(path, "the credits end in 0xFF; write '=== end 0xFF' as the last line");
    if (blocks.size() != BlockCount)
        throw assetError(path, "holds " + std::to_string(blocks.size()) +
                                   " blocks; the credits are " + std::to_string(BlockCount));
    for (size_t b = 0; b < blocks.size(); ++b) {
        const CreditsBlock& block = blocks[b];
        const std::string name = "block " + std::to_string(b + 1);
        // Block 1 carries five big lines, every other block exactly one.
        const size_t bigLines = b == 0 ? FirstBlockBigLines : 1;
        if (block.small.size() != 1 || block.big.size() != bigLines)
            throw assetError(path, name + " has " + std::to_string(block.small.size()) +
                                       " small and " + std::to_string(block.big.size()) +
                                       " big lines; it takes 1 small line and " +
                                       std::to_string(bigLines) + " big");
        const std::string& heading = block.small[0];
        checkLine(heading, MinHeading, MaxHeading, name + ", heading", path);
        // heading.back() is safe here because checkLine has just required at least six characters.
        if (heading.back() != ':')
            throw assetError(path, name + ", heading \"" + heading + "\" must end in a colon");
        for (size_t i = 0; i < block.big.size(); ++i)
            checkLine(block.big[i], MinName, MaxName, name + ", big line " + std::to_string(i + 1),
                      path);
    }
}

} // namespace

// credits TEXT.txt SYMBOL OUT_STEM: text blocks in the form the opening
// scene's credits take (their screen area and timing depend on it).
void packCredits(const std::vector<std::string>& arguments) {
    // arguments[0] is the text, [1] the symbol and [2] the output stem; the file is read whole in
    // binary, so the packer sees every byte, CRs included.
    const std::string& source = arguments[0];
    std::ifstream in(source, std::ios::binary);
    if (!in) throw assetError(source, "cannot be opened");
    std::ostringstream text;
    text << in.rdbuf();
    const std::vector<uint8_t> bytes = packTextBlocks(text.str(), source);
    checkCredits(bytes, source);
    writePackedArray(arguments[2], arguments[1], source, bytes);
}

} // namespace assetpack
