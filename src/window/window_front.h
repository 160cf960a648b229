#pragma once
#include <SDL.h>
#include <cstdint>
#include <utility>
#include <vector>

#include "host/front.h"
#include "window/clock_pacer.h"
#include "window/key_router.h"
#include "window/sdl_audio_out.h"

namespace host {

// The show in a resizable window: square pixels, the largest whole-number
// scale that fits, black bars around. Opens at the first picture, so that
// whatever the show prints at start-up reaches the console first.
class WindowFront final : public Front {
  public:
    // Needs SDL's video subsystem. Without audio, the host clock sets the pace.
    explicit WindowFront(SdlAudioOut* audio);
    ~WindowFront() override;
    WindowFront(const WindowFront&) = delete;
    WindowFront& operator=(const WindowFront&) = delete;

    void present(const pc::FrameView& frame) override;
    void pace(pc::Time now) override;
    bool pollKeys(void (*deliver)(void* context, uint8_t byte), void* context) override;
    bool takeScreenshotRequest() override { return std::exchange(screenshotRequested_, false); }
    const char* lost() const override;

  private:
    void open(uint32_t width, uint32_t rows);
    void toggleFullscreen();

    SdlAudioOut* audio_;
    ClockPacer clockPacer_;
    KeyRouter keys_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    std::vector<uint32_t> argb_;
    uint32_t width_ = 0;
    bool closed_ = false;
    bool screenshotRequested_ = false;
};

} // namespace host
