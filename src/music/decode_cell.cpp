#include "music/decode_cell.h"

namespace music {

const uint8_t* decodeCell(const uint8_t* cell, ChannelState& channel) {
    uint8_t* fields[5] = {&channel.note, &channel.instrument, &channel.volumeColumn,
                          &channel.effect, &channel.effectParam};
    for (uint8_t* f : fields)
        *f = 0;
    const uint8_t first = *cell;
    if (!(first & 0x80)) { // unpacked: five bytes, the first being the note
        for (uint8_t* f : fields)
            *f = *cell++;
        return cell;
    }
    ++cell; // a mask: bit n says whether field n follows; bits 5 and 6 mean nothing
    for (int bit = 0; bit < 5; ++bit)
        if (first & (1u << bit)) *fields[bit] = *cell++;
    return cell;
}

} // namespace music
