#include "window/window_front.h"

#include <stdexcept>
#include <string>

#include "runner/colour.h"
#include "window/display_watch.h"

namespace host {

namespace {

constexpr int kStartScale = 3;

[[noreturn]] void cannotOpen() {
    throw std::runtime_error(std::string("cannot open a window (SDL: ") + SDL_GetError() +
                             "); use --headless to render without one");
}

} // namespace

WindowFront::WindowFront(SdlAudioOut* audio) : audio_(audio) {}

WindowFront::~WindowFront() {
    if (displayLost()) return; // nothing left to tidy on a display that is gone
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

void WindowFront::open(uint32_t pixelsWide, uint32_t rows) {
    width_ = pixelsWide;
    const int width = static_cast<int>(pixelsWide);
    const int height = static_cast<int>(rows);
    window_ = SDL_CreateWindow("sarvok", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               width * kStartScale, height * kStartScale, SDL_WINDOW_RESIZABLE);
    if (!window_) cannotOpen();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // No vsync: the show keeps its own 60 Hz-odd frame rate against the sound
    // device, which the display's refresh must not hold back.
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) cannotOpen();
    if (SDL_RenderSetLogicalSize(renderer_, width, height) != 0 ||
        SDL_RenderSetIntegerScale(renderer_, SDL_TRUE) != 0)
        cannotOpen();
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 width, height);
    if (!texture_) cannotOpen();
    argb_.assign(size_t(pixelsWide) * rows, 0);
    SDL_StopTextInput();
    watchWindow(window_);
}

void WindowFront::present(const pc::FrameView& frame) {
    // Nothing to show before the first graphics mode. The window keeps the
    // size of the first picture; a later one of another size is cut or padded.
    if (frame.width == 0 || frame.rows == 0 || displayLost()) return;
    if (!window_) open(frame.width, frame.rows);
    uint32_t palette[256];
    runner::dacToPixels(frame.dac768, palette, runner::PixelOrder::Argb);
    const size_t rows = argb_.size() / width_;
    for (size_t y = 0; y < rows; ++y)
        for (size_t x = 0; x < width_; ++x)
            argb_[y * width_ + x] = y < frame.rows && x < frame.width
                                        ? palette[frame.pixels[y * frame.width + x]]
                                        : 0xFF000000u;
    SDL_UpdateTexture(texture_, nullptr, argb_.data(), static_cast<int>(width_ * sizeof(uint32_t)));
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
}

void WindowFront::pace(pc::Time now) {
    if (audio_ && audio_->waitForRoom()) return;
    clockPacer_.pace(now);
}

bool WindowFront::pollKeys(void (*deliver)(void* context, uint8_t byte), void* context) {
    keys_.beginPoll(deliver, context);
    if (displayLost()) return false;
    SDL_Event event;
    while (!closed_ && SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            closed_ = true;
        } else if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
            const HostKey key{event.key.keysym.scancode, event.type == SDL_KEYDOWN,
                              event.key.repeat != 0, (event.key.keysym.mod & KMOD_ALT) != 0};
            const KeyAction action = keys_.route(key, deliver, context);
            if (action == KeyAction::ToggleFullscreen) toggleFullscreen();
            if (action == KeyAction::Screenshot) screenshotRequested_ = true;
            if (action == KeyAction::HeldBack) break;
        }
    }
    return !closed_;
}

const char* WindowFront::lost() const {
    return displayLost();
}

void WindowFront::toggleFullscreen() {
    if (!window_) return;
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

} // namespace host
