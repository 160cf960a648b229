#include "commands.h"
#include "packed_array.h"
#include "picture_set.h"

namespace assetpack {

// pictures FOLDER SYMBOL OUT_STEM: writes SYMBOLTable, SYMBOLPalettes and
// SYMBOLBlock into OUT_STEM_table, OUT_STEM_palettes and OUT_STEM_block.
// Nothing is written unless all nine pictures pass.
void packPictures(const std::vector<std::string>& arguments) {
    const std::string& folder = arguments[0];
    const std::string& symbol = arguments[1];
    const std::string& outStem = arguments[2];
    const PictureSet set = packPictureFolder(folder);
    writePackedArray(outStem + "_table", symbol + "Table", folder, set.table);
    writePackedArray(outStem + "_palettes", symbol + "Palettes", folder, set.palettes);
    writePackedArray(outStem + "_block", symbol + "Block", folder, set.block);
}

} // namespace assetpack
