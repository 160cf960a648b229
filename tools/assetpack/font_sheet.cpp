/*
 * Checks a font sheet before packing, in a fixed order: size, glyph colours, blank gap rows, then
 * distinct glyphs. Each check throws an AssetError at the first failure. The size check must come
 * first, because the later ones index pixels through the layout's cell positions and assume the
 * sheet has exactly the layout's dimensions. Codes 0x20..0x3F fill the top band and 0x40..0x5F the
 * second, one cell per code.
 */
#include "font_sheet.h"

#include <cstdio>

#include "asset_error.h"

namespace assetpack {
namespace {

constexpr unsigned FirstCode = 0x20;
constexpr unsigned EndCode = 0x60;
// Two bands of 0x20 codes cover 0x20..0x5F; EndCode is one past the last code.
constexpr unsigned CodesPerBand = 0x20;

// Codes 0x20..0x5F are all printable ASCII, so %c shows the glyph itself.
std::string glyphName(unsigned code) {
    char text[32];
    std::snprintf(text, sizeof text, "glyph '%c' (0x%02X)", static_cast<char>(code), code);
    return text;
}

std::string pixelName(uint32_t x, uint32_t y) {
    return "pixel (" + std::to_string(x) + "," + std::to_string(y) + ")";
}

struct Cell {
    uint32_t left;
    uint32_t top;
};

// For the small font, code 0x41 has index 33, so it is in the second band at column 1: left 8, top
// 10. For the big font the same code gives left 16, top 14.
Cell cellOf(unsigned code, const FontLayout& layout) {
    const unsigned index = code - FirstCode;
    return {(index % CodesPerBand) * layout.cellWidth,
            index < CodesPerBand ? 0 : layout.secondBandRow};
}

// With the small font, rows 0..7 and 10..17 are bands and rows 8 and 9 are the gap. The big font's
// bands, 0..13 and 14..27, cover its whole 28-row sheet.
bool inAnyBand(uint32_t y, const FontLayout& layout) {
    return y < layout.cellHeight ||
           (y >= layout.secondBandRow && y < layout.secondBandRow + layout.cellHeight);
}

void checkSize(const IndexedImage& sheet, const FontLayout& layout, const std::string& path) {
    if (sheet.width == layout.sheetWidth && sheet.height == layout.sheetHeight) return;
    throw assetError(path, "sheet is " + std::to_string(sheet.width) + " x " +
                               std::to_string(sheet.height) + " pixels; the " + layout.name +
                               " sheet is " + std::to_string(layout.sheetWidth) + " x " +
                               std::to_string(layout.sheetHeight));
}

void checkGlyphColours(const IndexedImage& sheet, const FontLayout& layout,
                       const std::string& path) {
    for (unsigned code = FirstCode; code < EndCode; ++code) {
        const Cell cell = cellOf(code, layout);
        for (uint32_t y = 0; y < layout.cellHeight; ++y)
            for (uint32_t x = 0; x < layout.cellWidth; ++x) {
                const uint8_t value = sheet.at(cell.left + x, cell.top + y);
                if (value > layout.lastColour)
                    throw assetError(path, glyphName(code) + ", " + pixelName(x, y) + ": value " +
                                               std::to_string(value) + " is outside the " +
                                               layout.name + "'s colours 0.." +
                                               std::to_string(layout.lastColour));
                // Colour 0 everywhere in the space cell lets drawing a space wipe out the glyph
                // beneath it.
                if (code == FirstCode && value != 0)
                    throw assetError(path, glyphName(code) + ", " + pixelName(x, y) + ": value " +
                                               std::to_string(value) +
                                               "; the space must be all colour 0, it erases "
                                               "what it is drawn over");
            }
    }
}

// Rows outside both bands are never drawn; art there means the sheet is shifted.
void checkGapRows(const IndexedImage& sheet, const FontLayout& layout, const std::string& path) {
    // Every pixel outside both bands must be 0; with the big layout no row is skipped by this
    // loop's check, so it finds nothing to test.
    for (uint32_t y = 0; y < sheet.height; ++y) {
        if (inAnyBand(y, layout)) continue;
        for (uint32_t x = 0; x < sheet.width; ++x)
            if (sheet.at(x, y) != 0)
                throw assetError(path, "sheet " + pixelName(x, y) + ": value " +
                                           std::to_string(sheet.at(x, y)) + " in row " +
                                           std::to_string(y) +
                                           ", between the bands, which must be blank");
    }
}

bool sameCell(const IndexedImage& sheet, const FontLayout& layout, Cell a, Cell b) {
    for (uint32_t y = 0; y < layout.cellHeight; ++y)
        for (uint32_t x = 0; x < layout.cellWidth; ++x)
            if (sheet.at(a.left + x, a.top + y) != sheet.at(b.left + x, b.top + y)) return false;
    return true;
}

// A blank or duplicated glyph is almost always art pasted into the wrong cell.
void checkGlyphsDistinct(const IndexedImage& sheet, const FontLayout& layout,
                         const std::string& path) {
    const Cell space = cellOf(FirstCode, layout);
    // Each glyph is compared first with the space, which catches blank cells, then with every
    // earlier non-space glyph. That is 63 glyphs and up to 1,953 pairwise comparisons.
    for (unsigned code = FirstCode + 1; code < EndCode; ++code) {
        const Cell cell = cellOf(code, layout);
        if (sameCell(sheet, layout, cell, space))
            throw assetError(path, glyphName(code) + " is blank; every code but the space "
                                                     "needs a picture");
        for (unsigned other = FirstCode + 1; other < code; ++other)
            if (sameCell(sheet, layout, cell, cellOf(other, layout)))
                throw assetError(path,
                                 glyphName(code) + " is the same picture as " + glyphName(other));
    }
}

} // namespace

void checkFontSheet(const IndexedImage& sheet, const FontLayout& layout, const std::string& path) {
    checkSize(sheet, layout, path);
    checkGlyphColours(sheet, layout, path);
    checkGapRows(sheet, layout, path);
    checkGlyphsDistinct(sheet, layout, path);
}

} // namespace assetpack
