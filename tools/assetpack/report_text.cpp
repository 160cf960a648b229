/*
 * Parses report text, one source line at a time, into typewriter bytes, recording for each byte
 * the line it came from. parse strips carriage returns and skips '#' lines. parseLine walks
 * through plain characters and brace markup. typeCharacter keeps the 40-column row position in
 * rowColumn_, which persists across a {join}, and rejects a character once the current source line
 * has already filled a row. The first fault throws an assetError with the line and column.
 */
#include "report_text.h"

#include <cstdio>
#include <sstream>

#include "asset_error.h"

namespace assetpack {
namespace {

// Control bytes sit below 0x20, so they never clash with the printable characters 0x20..0x5A.
constexpr uint8_t Restart = 0x00;
constexpr uint8_t LineEnd = 0x0D;
constexpr uint8_t Pause = 0x0E;
constexpr uint8_t Picture = 0x0F;
constexpr int RowLength = 40;
constexpr int PictureCount = 9;
constexpr int MaxSpaces = 1000;

class Parser {
  public:
    explicit Parser(const std::string& path) : path_(path) {}

    // lineNumber_ counts every line, including comments, so messages name the file's own line
    // numbers.
    ReportTextBytes parse(const std::string& text) {
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line)) {
            ++lineNumber_;
            // Handles CRLF files: the CR is removed before the trailing-space check sees the line.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // Only a '#' in the first column marks a comment. Such a line emits nothing, not even
            // a LineEnd.
            if (!line.empty() && line[0] == '#') continue;
            parseLine(line);
        }
        // Here a column of 0 drops the column from the message, and lineNumber_ is the file's line
        // count, which is 0 for an empty file.
        if (out_.bytes.empty()) fail(0, "holds no text; the report needs at least one byte");
        return std::move(out_);
    }

  private:
    [[noreturn]] void fail(size_t column, const std::string& what) const {
        std::string place = "line " + std::to_string(lineNumber_);
        if (column > 0) place += ", column " + std::to_string(column);
        throw assetError(path_, place + ": " + what);
    }

    // Keeps bytes and sourceLines the same length, one source line per byte.
    void emit(uint8_t byte) {
        out_.bytes.push_back(byte);
        out_.sourceLines.push_back(lineNumber_);
    }

    void parseLine(const std::string& line) {
        // line.size() is the 1-based column of the trailing space.
        if (!line.empty() && line.back() == ' ')
            fail(line.size(), "the line ends in a space, which editors drop unseen; write the "
                              "spaces as {spaces N}");
        // Only the wrap flag resets per source line. rowColumn_ is kept, so a {join} continues the
        // previous row's position.
        wrappedInLine_ = false;
        bool join = false;
        for (size_t column = 0; column < line.size(); ++column) {
            // Checked at the top of the next character, so anything at all after {join} fails.
            if (join) fail(column + 1, "{join} ends its line; nothing may follow it");
            const auto c = static_cast<unsigned char>(line[column]);
            if (c != '{') {
                typeCharacter(c, column + 1);
                continue;
            }
            // The search starts at the '{', so an inner '{' becomes part of the name and is
            // reported as unknown markup.
            const size_t close = line.find('}', column);
            if (close == std::string::npos) fail(column + 1, "'{' without its '}'");
            join = markup(line.substr(column + 1, close - column - 1), column + 1);
            column = close;
        }
        // A line with no {join} ends with LineEnd and starts a new row. An empty line yields just
        // a LineEnd.
        if (!join) {
            emit(LineEnd);
            rowColumn_ = 0;
        }
    }

    void typeCharacter(unsigned char c, size_t column) {
        if (c < 0x20 || c > 0x5A) {
            char what[120];
            std::snprintf(what, sizeof what,
                          "character 0x%02X is outside the report's characters 0x20..0x5A%s", c,
                          c >= 'a' && c <= 'z' ? " (the report is upper case only)" : "");
            fail(column, what);
        }
        // Exactly 40 characters fit on a fresh row. The 41st character fails, because the row
        // wrapped at the 40th.
        if (wrappedInLine_)
            fail(column, "the row is full: 40 characters fit, and the row wrapped before this "
                         "one; break the line earlier");
        emit(c);
        if (++rowColumn_ == RowLength) {
            rowColumn_ = 0;
            wrappedInLine_ = true;
        }
    }

    // One piece of markup, without its braces; true for {join}.
    bool markup(const std::string& name, size_t column) {
        int number = 0;
        if (name == "pause") {
            emit(Pause);
        } else if (name == "restart") {
            emit(Restart);
        } else if (name == "join") {
            return true;
        } else if (withNumber(name, "picture ", number, column)) {
            if (number >= PictureCount)
                fail(column, "{picture " + std::to_string(number) + "}: the pictures are 0..8");
            emit(Picture);
            emit(static_cast<uint8_t>(number));
        } else if (withNumber(name, "spaces ", number, column)) {
            if (number < 1 || number > MaxSpaces)
                fail(column, "{spaces N} takes 1.." + std::to_string(MaxSpaces));
            // Spaces go through typeCharacter, so they count toward the row. With an empty row,
            // {spaces 41} fails on its 41st space.
            for (int i = 0; i < number; ++i)
                typeCharacter(' ', column);
        } else {
            fail(column, "unknown markup {" + name +
                             "}; the markup is {pause}, {picture N}, {spaces N}, {restart} and "
                             "{join}");
        }
        return false;
    }

    bool withNumber(const std::string& name, const std::string& word, int& number,
                    size_t column) const {
        // A prefix test: it matches only when word starts the name.
        if (name.rfind(word, 0) != 0) return false;
        const std::string digits = name.substr(word.size());
        // The limit of at most four digits keeps stoi within range (9999 at most). Allowing only
        // digits rules out signs.
        if (digits.empty() || digits.size() > 4 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            fail(column, "{" + name + "}: '" + digits + "' is not a number");
        number = std::stoi(digits);
        return true;
    }

    // A reference to the caller's string, which must outlive the parser. packReportText keeps it
    // alive by using the parser only within the call.
    const std::string& path_;
    int lineNumber_ = 0;
    int rowColumn_ = 0;
    bool wrappedInLine_ = false;
    ReportTextBytes out_;
};

} // namespace

ReportTextBytes packReportText(const std::string& text, const std::string& path) {
    return Parser(path).parse(text);
}

} // namespace assetpack
