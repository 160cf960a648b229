/*
 * Builds the window icon by cutting a kIconSize square from the packed title picture, kLeft
 * columns and kTop rows in. Each palette index is looked up in the opening palette, three DAC
 * bytes per entry widened to 8 bits.
 */
#include "window/title_icon.h"

#include "assets/packed.h"
#include "runner/colour.h"

namespace host {

namespace {

constexpr uint32_t kTitleWidth = 320;
// The square around the S and the planet above it, as the desktop's icon has it.
constexpr uint32_t kLeft = 7;
constexpr uint32_t kTop = 9;

} // namespace

std::vector<uint32_t> titleIcon() {
    std::vector<uint32_t> argb;
    argb.reserve(kIconSize * kIconSize);
    for (uint32_t y = 0; y < kIconSize; ++y)
        for (uint32_t x = 0; x < kIconSize; ++x) {
            const uint32_t index = assets::TitlePicture[(kTop + y) * kTitleWidth + kLeft + x];
            const uint32_t at = 3 * index;
            // An index whose three bytes would run past the palette becomes opaque black instead
            // of a read beyond the array.
            if (at + 2 >= sizeof assets::OpeningPalette) {
                argb.push_back(0xFF000000u);
                continue;
            }
            const uint8_t* c = assets::OpeningPalette + at;
            argb.push_back(0xFF000000u | uint32_t(runner::dacTo8Bit(c[0])) << 16 |
                           uint32_t(runner::dacTo8Bit(c[1])) << 8 | runner::dacTo8Bit(c[2]));
        }
    return argb;
}

} // namespace host
