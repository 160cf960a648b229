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
constexpr Uint32 kLeadBytes = static_cast<Uint32>(pc::kSampleRate * 33 / 1000) * kBytesPerFrame;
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
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(pc::kSampleRate);
    want.format = AUDIO_S16SYS;
    want.channels = kChannels;
    want.samples = kDeviceFrames;
    // No changes allowed: SDL converts if the device wants another format.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device == 0) {
        why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    SDL_PauseAudioDevice(device, 0);
    return std::unique_ptr<SdlAudioOut>(new SdlAudioOut(device));
}

SdlAudioOut::~SdlAudioOut() {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioOut::writeAudio(const int16_t* frames, size_t frameCount) {
    if (!playing_) return;
    SDL_QueueAudio(device_, frames, static_cast<Uint32>(frameCount * kBytesPerFrame));
}

bool SdlAudioOut::waitForRoom() {
    if (!playing_) return false;
    Uint32 queued = SDL_GetQueuedAudioSize(device_);
    Uint32 lastMove = SDL_GetTicks();
    while (queued > kLeadBytes) {
        if (SDL_GetAudioDeviceStatus(device_) != SDL_AUDIO_PLAYING ||
            SDL_GetTicks() - lastMove > kStallMillis) {
            std::fputs("sarvok: the sound device stopped; going on without sound\n", stderr);
            SDL_ClearQueuedAudio(device_);
            playing_ = false;
            return false;
        }
        SDL_Delay(1);
        const Uint32 now = SDL_GetQueuedAudioSize(device_);
        if (now < queued) lastMove = SDL_GetTicks();
        queued = now;
    }
    return true;
}

} // namespace host
