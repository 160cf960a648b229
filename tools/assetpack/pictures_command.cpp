#include "commands.h"
#include "packed_array.h"
#include "picture_set.h"

namespace assetpack {

// pictures FOLDER SYMBOL OUT_STEM: writes SYMBOLTable, SYMBOLPalettes and
// SYMBOLBlock into OUT_STEM_table, OUT_STEM_palettes and OUT_STEM_block.
// Nothing is written unless all nine pictures pass, and the three arrays are
// written as one set.
void packPictures(const std::vector<std::string>& arguments) {
    const std::string& folder = arguments[0];
    const std::string& symbol = arguments[1];
    const std::string& outStem = arguments[2];
    const PictureSet set = packPictureFolder(folder);
    writePackedArrays(folder, {{outStem + "_table", symbol + "Table", set.table},
                               {outStem + "_palettes", symbol + "Palettes", set.palettes},
                               {outStem + "_block", symbol + "Block", set.block}});
}

} // namespace assetpack
