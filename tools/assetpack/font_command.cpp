/*
 * Checks a small or big font sheet PNG against its fixed layout and writes its pixels, one palette
 * index per byte, as a packed array.
 */
#include "asset_error.h"
#include "commands.h"
#include "font_sheet.h"
#include "packed_array.h"

namespace assetpack {

// font small|big SHEET.png SYMBOL OUT_STEM
void packFont(const std::vector<std::string>& arguments) {
    const std::string& which = arguments[0];
    if (which != "small" && which != "big")
        throw AssetError("font: the font is 'small' or 'big', not '" + which + "'");
    // Only the two names accepted above reach this line, so the layout is always one of the two
    // constants.
    const FontLayout& layout = which == "small" ? SmallFontLayout : BigFontLayout;
    const std::string& source = arguments[1];
    const IndexedImage sheet = readIndexedPng(source);
    checkFontSheet(sheet, layout, source);
    writePackedArray(arguments[3], arguments[2], source, sheet.pixels);
}

} // namespace assetpack
