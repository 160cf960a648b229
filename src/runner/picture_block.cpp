/*
 * Hands the fronts the picture block packed into this program.
 */
#include "runner/picture_block.h"

#include "assets/packed.h"

namespace runner {

std::span<const uint8_t> packedPictureBlock() {
    return assets::PictureBlock;
}

} // namespace runner
