/*
 * Runs the report command: it reads the whole REPORT.txt, converts it with packReportText, and
 * writes the bytes as a packed array named SYMBOL under OUT_STEM.
 */
#include <fstream>
#include <sstream>

#include "asset_error.h"
#include "commands.h"
#include "packed_array.h"
#include "report_text.h"

namespace assetpack {

// report REPORT.txt SYMBOL OUT_STEM
void packReportFile(const std::vector<std::string>& arguments) {
    const std::string& source = arguments[0];
    std::ifstream in(source, std::ios::binary);
    if (!in) throw assetError(source, "cannot be opened");
    std::ostringstream text;
    text << in.rdbuf();
    writePackedArray(arguments[2], arguments[1], source, packReportText(text.str(), source).bytes);
}

} // namespace assetpack
