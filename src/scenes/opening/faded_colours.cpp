#include "scenes/opening/faded_colours.h"

#include "assets/packed.h"
#include "services/ports.h"

namespace scenes::opening {

void writeFadedColours(services::ExtenderServices& ext, uint8_t first, uint16_t count,
                       uint16_t multiplier, uint8_t shift) {
    ext.outb(services::kDacWriteIndex, first);
    const uint32_t start = 3u * first;
    const uint32_t end = start + 3u * count;
    for (uint32_t i = start; i < end; ++i) {
        // The table holds 248 colours; a fade over all 255 sends black past it.
        const uint32_t c = i < sizeof assets::OpeningPalette ? assets::OpeningPalette[i] : 0;
        ext.outb(services::kDacData, static_cast<uint8_t>((c * multiplier) >> shift));
    }
}

} // namespace scenes::opening
