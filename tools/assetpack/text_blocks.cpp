/*
 * Parses a file of text blocks into the bytes the show prints. Text lines collect into block_,
 * small-font lines first and big-font lines after "--- big", up to six lines in all. "=== block"
 * closes the current block, and closeBlock emits its lines. "=== end 0xNN" sets the byte that
 * parse appends after the last block. haveBlock_, ended_ and separatorLine_ carry the marker order
 * from line to line, and the first fault throws an assetError.
 */
#include "text_blocks.h"

#include <cctype>
#include <cstdio>
#include <sstream>
#include <string>

#include "asset_error.h"

namespace assetpack {
namespace {

constexpr size_t MaxLinesPerBlock = 6;
constexpr size_t MaxSmallLineLength = 40;
constexpr size_t MaxBigLineLength = 20;
constexpr uint8_t LineEnd = 0x00;
// Goes between consecutive lines of one font, never before a font's first line.
constexpr uint8_t SameFontFollows = 0xFE;

enum class FontPart { Small, Big };

// A name maps to a code plus the fonts that have it. Code 0x5B is "square" in the small font and
// "U-umlaut" in the big one.
struct SymbolName {
    const char* name;
    uint8_t code;
    bool small;
    bool big;
};

// The codes 0x5B..0x5F hold pictures, so they are written by name.
constexpr SymbolName Symbols[] = {
    {"square", 0x5B, true, false},   {"U-umlaut", 0x5B, false, true}, {"flash", 0x5C, true, true},
    {"circled-c", 0x5D, true, true}, {"heart", 0x5E, true, true},     {"skull", 0x5F, true, true},
};

struct Line {
    std::vector<uint8_t> bytes;
};

// startLine is used in error messages. part switches to Big at "--- big" and never switches back.
struct Block {
    int startLine = 0;
    std::vector<Line> small;
    std::vector<Line> big;
    FontPart part = FontPart::Small;
};

class Parser {
  public:
    explicit Parser(const std::string& path) : path_(path) {}

    std::vector<uint8_t> parse(const std::string& text) {
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line)) {
            ++lineNumber_;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            parseLine(line);
        }
        // Tells an empty file apart from one that ends with "=== block".
        if (!haveBlock_ && separatorLine_ == 0)
            fail(1, "holds no text block; write a small-font line, '--- big' and a big-font line");
        if (!haveBlock_) fail(separatorLine_, "'=== block' with no block after it");
        // The last block is closed here, since no marker follows it. endByte_ stays 0x00 if there
        // was no "=== end".
        closeBlock();
        out_.push_back(endByte_);
        return out_;
    }

  private:
    [[noreturn]] void fail(int line, const std::string& what) const {
        throw assetError(path_, "line " + std::to_string(line) + ": " + what);
    }
    [[noreturn]] void failHere(const std::string& what) const { fail(lineNumber_, what); }
    // Takes a 0-based column and reports it 1-based.
    [[noreturn]] void failAt(size_t column, const std::string& what) const {
        throw assetError(path_, "line " + std::to_string(lineNumber_) + ", column " +
                                    std::to_string(column + 1) + ": " + what);
    }

    void parseLine(const std::string& line) {
        const size_t end = line.find_last_not_of(" \t");
        // Blank and whitespace-only lines are skipped. A comment needs its '#' in the first column
        // of the unstripped line.
        if (end == std::string::npos || line[0] == '#') return;
        const std::string trimmed = line.substr(0, end + 1);
        if (ended_) failHere("nothing may follow '=== end'");
        // Markers reach parseMarker already trimmed, so trailing spaces after a marker are
        // allowed.
        if (trimmed.rfind("---", 0) == 0 || trimmed.rfind("===", 0) == 0)
            return parseMarker(trimmed);
        // Only text lines reject a trailing space or tab.
        if (end + 1 != line.size())
            failAt(end + 1, "the line ends in a space, which editors drop unseen; remove it");
        addTextLine(trimmed);
    }

    void parseMarker(const std::string& marker) {
        if (marker == "--- big") {
            Block& block = currentBlock();
            if (block.part == FontPart::Big) failHere("a second '--- big' in one block");
            if (block.small.empty()) failHere("'--- big' before any small-font line");
            block.part = FontPart::Big;
        } else if (marker == "=== block") {
            // Also rejects two "=== block" markers in a row, because the first one clears
            // haveBlock_.
            if (!haveBlock_) failHere("'=== block' before any text; it goes between blocks");
            closeBlock();
            haveBlock_ = false;
            separatorLine_ = lineNumber_;
        } else if (marker.rfind("=== end ", 0) == 0) {
            if (!haveBlock_) failHere("'=== end' must follow a block");
            endByte_ = parseEndByte(marker.substr(8));
            // Does not close the block. parse closes it after the last line.
            ended_ = true;
        } else {
            failHere("unknown marker '" + marker +
                     "'; the markers are '--- big', '=== block' and '=== end 0xNN'");
        }
    }

    uint8_t parseEndByte(const std::string& text) const {
        const auto hexDigit = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); };
        // Needs a lowercase "0x" and two hex digits of either case: "0x1f" passes and "0X1F"
        // fails.
        if (text.size() != 4 || text[0] != '0' || text[1] != 'x' || !hexDigit(text[2]) ||
            !hexDigit(text[3]))
            failHere("'=== end' takes one byte written 0xNN, not '" + text + "'");
        const unsigned value = static_cast<unsigned>(std::stoul(text.substr(2), nullptr, 16));
        // 0xFE is rejected because it is the byte that continues a block.
        if (value == SameFontFollows) failHere("0xFE after the last block would continue it");
        return static_cast<uint8_t>(value);
    }

    // Starts a block on its first line. A "--- big" that opens a block still fails, since the
    // block has no small-font line.
    Block& currentBlock() {
        if (!haveBlock_) {
            block_ = Block{};
            block_.startLine = lineNumber_;
            haveBlock_ = true;
        }
        return block_;
    }

    void addTextLine(const std::string& text) {
        Block& block = currentBlock();
        const bool big = block.part == FontPart::Big;
        // Encoding happens before the length check, so the limit counts bytes: "{heart}X" counts
        // as 2.
        Line line{encode(text, big)};
        const size_t limit = big ? MaxBigLineLength : MaxSmallLineLength;
        if (line.bytes.size() > limit)
            failHere(std::string("a ") + (big ? "big" : "small") + "-font line of " +
                     std::to_string(line.bytes.size()) + " characters; at most " +
                     std::to_string(limit) + " fit across the screen");
        // Counts before adding, so the seventh line of a block fails.
        if (block.small.size() + block.big.size() == MaxLinesPerBlock)
            failHere("line " + std::to_string(MaxLinesPerBlock + 1) +
                     " of the block that starts at line " + std::to_string(block.startLine) +
                     "; a block holds at most " + std::to_string(MaxLinesPerBlock) + " lines");
        (big ? block.big : block.small).push_back(std::move(line));
    }

    std::vector<uint8_t> encode(const std::string& text, bool big) const {
        // Gives an empty line, which becomes just its 0x00.
        if (text == "{empty}") return {};
        std::vector<uint8_t> bytes;
        for (size_t column = 0; column < text.size(); ++column) {
            const auto c = static_cast<unsigned char>(text[column]);
            if (c == '{') {
                const size_t close = text.find('}', column);
                if (close == std::string::npos) failAt(column, "'{' without its '}'");
                bytes.push_back(
                    symbolCode(text.substr(column + 1, close - column - 1), big, column));
                column = close;
            } else if (c >= 0x5B && c <= 0x5F) {
                failAt(column, std::string("'") + static_cast<char>(c) +
                                   "' draws a picture symbol; write it by name: {square} or "
                                   "{U-umlaut}, {flash}, {circled-c}, {heart}, {skull}");
            } else if (c < 0x20 || c > 0x5F) {
                char what[80];
                std::snprintf(what, sizeof what,
                              "character 0x%02X is outside the fonts' codes 0x20..0x5F", c);
                failAt(column,
                       std::string(what) +
                           (c >= 'a' && c <= 'z' ? " (the fonts are upper case only)" : ""));
            } else {
                bytes.push_back(c);
            }
        }
        return bytes;
    }

    uint8_t symbolCode(const std::string& name, bool big, size_t column) const {
        if (name == "empty") failAt(column, "{empty} stands alone on its line");
        for (const SymbolName& symbol : Symbols) {
            if (name != symbol.name) continue;
            // Each name appears once in Symbols, so a match in the wrong font fails here rather
            // than searching further.
            if (big ? symbol.big : symbol.small) return symbol.code;
            failAt(column, "{" + name + "} is not in the " + (big ? "big" : "small") + " font");
        }
        // Reached only when no name matched.
        failAt(column, "unknown symbol {" + name +
                           "}; the symbols are {square} (small font), {U-umlaut} (big font), "
                           "{flash}, {circled-c}, {heart}, {skull} and {empty}");
    }

    // Small-font lines go before big-font lines, with no 0xFE between the two fonts. Small lines
    // "A" and "B" followed by big line "C" give 'A' 00 FE 'B' 00 'C' 00.
    void closeBlock() {
        if (block_.big.empty())
            fail(block_.startLine, "the block that starts here has no big-font line; add "
                                   "'--- big' and a line after it");
        appendLines(block_.small);
        appendLines(block_.big);
    }

    void appendLines(const std::vector<Line>& lines) {
        for (size_t i = 0; i < lines.size(); ++i) {
            if (i > 0) out_.push_back(SameFontFollows);
            out_.insert(out_.end(), lines[i].bytes.begin(), lines[i].bytes.end());
            out_.push_back(LineEnd);
        }
    }

    const std::string& path_;
    int lineNumber_ = 0;
    int separatorLine_ = 0;
    bool haveBlock_ = false;
    bool ended_ = false;
    uint8_t endByte_ = 0x00;
    Block block_;
    std::vector<uint8_t> out_;
};

} // namespace

std::vector<uint8_t> packTextBlocks(const std::string& text, const std::string& path) {
    return Parser(path).parse(text);
}

} // namespace assetpack
