#include "music/little_endian.h"
#include "music/module_layout.h"
#include "music/sequencer.h"

namespace music {

void Sequencer::triggerNote(const ChannelState& channel, uint8_t voice) {
    if (!driver_.cardPresent()) return;
    if (channel.lastInstrument == 0 || channel.lastInstrument > 128) return;
    const uint8_t* header = loader_.SampleTable[channel.lastInstrument - 1];
    if (!header) return;
    // 1/64 semitones; note 49 lands on 2668. Notes below 8 would fall under
    // 0, where no frequency is defined: they play at the lowest.
    int pitch = (channel.lastNote - 1) * 64 - 404;
    if (pitch < 0) pitch = 0;
    const SampleProperties sample{
        read32(header + ModuleLayout::kSampleCardAddress),
        read32(header + ModuleLayout::kSampleLength),
        read32(header + ModuleLayout::kSampleLoopStart),
        read32(header + ModuleLayout::kSampleLoopLength),
        (header[ModuleLayout::kSampleType] & 0x01) != 0,
    };
    driver_.startVoice(voice, sample, channel.volume, static_cast<uint16_t>(pitch));
}

} // namespace music
