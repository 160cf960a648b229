/*
 * Runs the textblock command: it reads TEXT.txt with readSourceText, packs it with packTextBlocks,
 * and writes a packed array named SYMBOL under OUT_STEM.
 */
#include <sstream>

#include "asset_error.h"
#include "commands.h"
#include "packed_array.h"
#include "source_file.h"
#include "text_blocks.h"

namespace assetpack {

// textblock TEXT.txt SYMBOL OUT_STEM
void packTextBlockFile(const std::vector<std::string>& arguments) {
    const std::string& source = arguments[0];
    const std::string text = readSourceText(source);
    writePackedArray(arguments[2], arguments[1], source, packTextBlocks(text, source));
}

} // namespace assetpack
