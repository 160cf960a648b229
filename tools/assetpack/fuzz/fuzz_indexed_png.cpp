// Any bytes as an indexed PNG, and whatever decodes as every kind of picture
// and sheet the show packs: fonts, the opening art and the photographs.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "asset_error.h"
#include "font_sheet.h"
#include "indexed_image.h"
#include "opening_art.h"
#include "picture_set.h"

namespace {

// Only AssetError counts as a proper rejection; any other exception, or a crash, goes through to
// the fuzzer as a finding.
template <typename Check> void expectReportOrPass(Check check) {
    try {
        check();
    } catch (const assetpack::AssetError&) {
    }
}

} // namespace

// Bytes that do not decode end the run at once; anything that decodes is put through every sheet
// and picture check, and each check either passes or reports.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    assetpack::IndexedImage image;
    try {
        image = assetpack::decodeIndexedPng(std::vector<uint8_t>(data, data + size), "fuzz.png");
    } catch (const assetpack::AssetError&) {
        return 0;
    }
    expectReportOrPass(
        [&] { assetpack::checkFontSheet(image, assetpack::SmallFontLayout, "fuzz.png"); });
    expectReportOrPass(
        [&] { assetpack::checkFontSheet(image, assetpack::BigFontLayout, "fuzz.png"); });
    // The added bar ends the last name too, so the loop finds every name between bars, including a
    // single name.
    const std::string names = assetpack::openingArtKindNames() + "|";
    for (size_t from = 0, bar; (bar = names.find('|', from)) != std::string::npos; from = bar + 1) {
        const assetpack::OpeningArtKind* kind =
            assetpack::findOpeningArtKind(names.substr(from, bar - from));
        if (kind) expectReportOrPass([&] { assetpack::checkOpeningArt(image, *kind, "fuzz.png"); });
    }
    // The same palettes vector goes to all nine checkPicture calls, with n from 0 to 8.
    std::vector<uint8_t> palettes;
    for (size_t n = 0; n < 9; ++n)
        expectReportOrPass([&] { assetpack::checkPicture(image, n, "fuzz.png", palettes); });
    return 0;
}
