#include "asset_error.h"
#include "commands.h"
#include "packed_array.h"
#include "report_text.h"
#include "source_file.h"

namespace assetpack {

// report REPORT.txt SYMBOL OUT_STEM
void packReportFile(const std::vector<std::string>& arguments) {
    const std::string& source = arguments[0];
    writePackedArray(arguments[2], arguments[1], source,
                     packReportText(readSourceText(source), source).bytes);
}

} // namespace assetpack
