#include "runner/picture_block.h"

namespace runner {

// Empty until the pictures are packed; then: return assets::PictureBlock;
std::span<const uint8_t> packedPictureBlock() {
    return {};
}

} // namespace runner
