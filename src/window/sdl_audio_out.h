#pragma once
#include <SDL.h>
#include <cstdint>
#include <memory>
#include <string>

#include "pc/sinks.h"

namespace host {

// The sound card's output on the host's sound device, which is also the
// show's clock: the show runs only as far ahead as the sound queued for it.
class SdlAudioOut final : public pc::AudioSink {
  public:
    // Null (with why) when no sound device can be opened.
    static std::unique_ptr<SdlAudioOut> open(std::string& why);
    ~SdlAudioOut() override;
    SdlAudioOut(const SdlAudioOut&) = delete;
    SdlAudioOut& operator=(const SdlAudioOut&) = delete;

    void writeAudio(const int16_t* frames, size_t frameCount) override;
    // Waits until no more than the lead is queued. False once the device has
    // stopped playing: the caller has to keep time some other way.
    bool waitForRoom();

  private:
    explicit SdlAudioOut(SDL_AudioDeviceID device) : device_(device) {}

    SDL_AudioDeviceID device_;
    bool playing_ = true;
};

} // namespace host
