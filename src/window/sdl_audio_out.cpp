#include "window/sdl_audio_out.h"

#include <cstdio>
#include <dlfcn.h>

#include "pc/virtual_time.h"

namespace host {

namespace {

constexpr int kChannels = 2;
constexpr Uint32 kBytesPerFrame = kChannels * sizeof(int16_t);
// A short device buffer keeps latency down; the queue in front of it holds the
// lead, which with one frame of the show (about 17 ms) on top stays near 50 ms.
constexpr Uint16 kDeviceFrames = 512;
constexpr size_t kLeadFrames = pc::kSampleRate * 33 / 1000;
// A second of sound: far more than the lead and one frame of the show.
constexpr size_t kQueueFrames = pc::kSampleRate;
// A queue that does not move for this long belongs to a device that stopped.
constexpr Uint32 kStallMillis = 1000;

// ALSA's library writes its own diagnostics to standard error (eight lines
// when there is no sound card) on top of the error it returns to SDL, which
// we report in one line. Its handler is process-wide; the library is the one
// SDL uses, whether linked or loaded, and stays loaded once opened here.
extern "C" void alsaSaysNothing(const char*, int, const char*, int, const char*, ...) {}

void quietenAlsa() {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY);
    if (!alsa) return; // then SDL has no ALSA either
    if (auto setHandler =
            reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler")))
        setHandler(alsaSaysNothing);
}

} // namespace

std::unique_ptr<SdlAudioOut> SdlAudioOut::open(std::string& why) {
    quietenAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlAudioOut> out(new SdlAudioOut());
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(pc::kSampleRate);
    want.format = AUDIO_S16SYS;
    want.channels = kChannels;
    want.samples = kDeviceFrames;
    want.callback = &SdlAudioOut::play;
    want.userdata = out.get();
    // No changes allowed: SDL converts if the device wants another format.
    out->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (out->device_ == 0) {
        why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    SDL_PauseAudioDevice(out->device_, 0);
    return out;
}

SdlAudioOut::SdlAudioOut() : sound_(kQueueFrames) {}

SdlAudioOut::~SdlAudioOut() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SDLCALL SdlAudioOut::play(void* self, Uint8* stream, int bytes) {
    // SDL holds the device's lock while it calls for more.
    static_cast<SdlAudioOut*>(self)->sound_.fill(reinterpret_cast<int16_t*>(stream),
                                                 static_cast<size_t>(bytes) / kBytesPerFrame);
}

void SdlAudioOut::writeAudio(const int16_t* frames, size_t frameCount) {
    if (!playing_) return;
    SDL_LockAudioDevice(device_);
    sound_.write(frames, frameCount);
    SDL_UnlockAudioDevice(device_);
}

size_t SdlAudioOut::queued() {
    SDL_LockAudioDevice(device_);
    const size_t frames = sound_.queued();
    SDL_UnlockAudioDevice(device_);
    return frames;
}

bool SdlAudioOut::waitForRoom() {
    if (!playing_) return false;
    size_t queued = this->queued();
    Uint32 lastMove = SDL_GetTicks();
    while (queued > kLeadFrames) {
        if (SDL_GetAudioDeviceStatus(device_) != SDL_AUDIO_PLAYING ||
            SDL_GetTicks() - lastMove > kStallMillis) {
            std::fputs("sarvok: the sound device stopped; going on without sound\n", stderr);
            cut();
            playing_ = false;
            return false;
        }
        SDL_Delay(1);
        const size_t now = this->queued();
        if (now < queued) lastMove = SDL_GetTicks();
        queued = now;
    }
    return true;
}

void SdlAudioOut::setPaused(bool paused) {
    SDL_LockAudioDevice(device_);
    sound_.setPaused(paused);
    SDL_UnlockAudioDevice(device_);
}

void SdlAudioOut::cut() {
    SDL_LockAudioDevice(device_);
    sound_.cut();
    SDL_UnlockAudioDevice(device_);
}

void SdlAudioOut::toggleMute() {
    SDL_LockAudioDevice(device_);
    sound_.setMuted(!sound_.muted());
    SDL_UnlockAudioDevice(device_);
}

void SdlAudioOut::changeVolume(int by) {
    SDL_LockAudioDevice(device_);
    sound_.setVolume(sound_.volume() + by);
    SDL_UnlockAudioDevice(device_);
}

} // namespace host
