#pragma once
#include <SDL.h>
#include <cstdint>
#include <memory>
#include <string>

#include "pc/sinks.h"
#include "window/live_sound.h"

namespace host {

// The sound card's output on the host's sound device, which is also the
// show's clock: the show runs only as far ahead as the sound queued for it.
// The viewer's pause, volume and mute apply here only.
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

    // Fades out and holds the rest of the queue, or goes on with it.
    void setPaused(bool paused);
    // Drops what is queued (for a seek), without a click.
    void cut();
    void toggleMute();
    void changeVolume(int by);
    bool muted() const { return sound_.muted(); }
    int volume() const { return sound_.volume(); }

  private:
    SdlAudioOut();
    static void SDLCALL play(void* self, Uint8* stream, int bytes);
    size_t queued();

    SDL_AudioDeviceID device_ = 0;
    LiveSound sound_;
    bool playing_ = true;
};

} // namespace host
