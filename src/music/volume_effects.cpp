#include "music/sequencer.h"

namespace music {

// The effects this tune uses: 0x0A volume slide, 0x0C set volume.
// clang-format off
const EffectHandler EffectTable[16] = {
    nullptr,                      nullptr, nullptr,                  nullptr,  // 0x00
    nullptr,                      nullptr, nullptr,                  nullptr,  // 0x04
    nullptr,                      nullptr, &Sequencer::volumeSlide,  nullptr,  // 0x08
    &Sequencer::setVolumeEffect,  nullptr, nullptr,                  nullptr,  // 0x0C
};
// clang-format on

// Up by the high nibble (to 63 at most), else down by the low one (to 0);
// nothing is remembered from earlier rows.
void Sequencer::volumeSlide(ChannelState& channel, uint8_t voice) {
    const int up = channel.effectParam >> 4;
    int volume;
    if (up != 0) {
        volume = channel.volume + up;
        if (volume >= 64) volume = 63;
    } else {
        volume = channel.volume - (channel.effectParam & 0x0F);
        if (volume < 0) volume = 0;
    }
    channel.volume = static_cast<uint8_t>(volume);
    driver_.setVoiceVolume(voice, channel.volume);
}

// Stored as given; the volume write takes 64 and above as 63.
void Sequencer::setVolumeEffect(ChannelState& channel, uint8_t voice) {
    channel.volume = channel.effectParam;
    driver_.setVoiceVolume(voice, channel.volume);
}

} // namespace music
