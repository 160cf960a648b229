#include "window/window_front.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "host/native_outputs.h"
#include "runner/colour.h"
#include "window/display_watch.h"
#include "window/title_icon.h"
#include "window/window_geometry.h"
#include "window/window_title.h"
#include "window/window_title_x11.h"

namespace host {

namespace {

constexpr uint8_t kEscPress = 0x01;
constexpr uint8_t kEscRelease = 0x81;
// Held, the window looks at the viewer this often.
constexpr Uint32 kHoldPollMillis = 20;

[[noreturn]] void cannotOpen() {
    throw std::runtime_error(std::string("cannot open a window (SDL: ") + SDL_GetError() +
                             "); use --headless to render without one");
}

bool writesFiles(const Options& o) {
    return !o.screenshots.empty() || !o.tracePath.empty() || !o.wavPath.empty() ||
           !o.captionsPath.empty() || !o.recordPath.empty();
}

// Esc is the one key the show acts on, and it acts on its release too: a
// scene that begins with Esc still held ends at once.
size_t escapes(std::span<const runner::KeyAtFrame> presses) {
    return static_cast<size_t>(std::count_if(presses.begin(), presses.end(), [](const auto& k) {
        return k.byte == kEscPress || k.byte == kEscRelease;
    }));
}

} // namespace

WindowFront::WindowFront(const Options& options, SdlAudioOut* audio)
    : audio_(audio), playback_(!writesFiles(options)), marksRun_(runConfigOf(options)),
      scale_(options.windowScale), fullscreen_(options.fullscreen) {}

WindowFront::~WindowFront() {
    if (displayLost()) return; // nothing left to tidy on a display that is gone
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

void WindowFront::open(uint32_t pixelsWide, uint32_t rows) {
    width_ = pixelsWide;
    rows_ = rows;
    uint32_t scale = 1;
    SDL_DisplayMode screen;
    if (scale_)
        scale = *scale_;
    else if (SDL_GetDesktopDisplayMode(0, &screen) == 0)
        scale = defaultScale(screen.w, screen.h, pixelsWide, rows);
    window_ =
        SDL_CreateWindow("sarvok", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         static_cast<int>(pixelsWide * scale), static_cast<int>(rows * scale),
                         SDL_WINDOW_RESIZABLE | (fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
    if (!window_) cannotOpen();
    std::vector<uint32_t> icon = titleIcon();
    if (SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
            icon.data(), kIconSize, kIconSize, 32, kIconSize * 4, SDL_PIXELFORMAT_ARGB8888)) {
        SDL_SetWindowIcon(window_, surface);
        SDL_FreeSurface(surface);
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // No vsync: the show keeps its own 60 Hz-odd frame rate against the sound
    // device, which the display's refresh must not hold back.
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) cannotOpen();
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 static_cast<int>(pixelsWide), static_cast<int>(rows));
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
    for (size_t y = 0; y < rows_; ++y)
        for (size_t x = 0; x < width_; ++x)
            argb_[y * width_ + x] = y < frame.rows && x < frame.width
                                        ? palette[frame.pixels[y * frame.width + x]]
                                        : 0xFF000000u;
    SDL_UpdateTexture(texture_, nullptr, argb_.data(), static_cast<int>(width_ * sizeof(uint32_t)));
    redraw();
}

// The picture, then the seek bar over it in the window's own pixels.
void WindowFront::redraw() {
    if (!window_ || displayLost()) return;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    const PixelRect p = pictureRect(w, h, width_, rows_);
    const SDL_Rect to{p.x, p.y, p.w, p.h};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &to);
    if (marks_.lastFrame > 0 && barShowing_.visible(SDL_GetTicks(), playback_.paused(), dragging_))
        drawSeekBar(w, h, shown_);
    SDL_RenderPresent(renderer_);
}

void WindowFront::drawSeekBar(int width, int height, uint64_t frame) {
    for (const BarShape& s : seekBarShapes(seekBarLayout(width, height), marks_, frame)) {
        SDL_SetRenderDrawColor(renderer_, uint8_t(s.rgba >> 24), uint8_t(s.rgba >> 16),
                               uint8_t(s.rgba >> 8), uint8_t(s.rgba));
        const SDL_Rect r{s.rect.x, s.rect.y, s.rect.w, s.rect.h};
        SDL_RenderFillRect(renderer_, &r);
    }
}

bool WindowFront::betweenFrames(pc::Time now, RunControl& run) {
    shown_ = run.frame();
    if (!playback_.paused()) {
        if (!audio_ || !audio_->waitForRoom()) clockPacer_.pace(now);
    }
    refreshMarks(run);
    keys_.beginPoll(&deliverKey, &run);
    for (bool held = false;; held = true) {
        if (!pollEvents(run)) return false;
        refreshMarks(run);
        uint64_t target = 0;
        const Playback::Next next = playback_.next(target);
        if (next == Playback::Next::Seek) {
            run.seek(target);
            if (audio_) audio_->cut();
            clockPacer_.restart();
            return true;
        }
        if (audio_) audio_->setPaused(playback_.paused());
        updateTitle(run);
        // A key's release waits for the frame after its press: held, the show
        // moves on by that frame, so that the press is not lost under the release.
        if (next == Playback::Next::Run || keyHeldBack_) {
            keyHeldBack_ = false;
            // A step's sound is not heard; the show goes on from the frame after it.
            if (playback_.paused() && audio_) audio_->cut();
            return true;
        }
        if (run.stopping()) return false;
        clockPacer_.restart();
        // Held, the picture changes only with what the viewer does.
        if (!held || eventsSeen_) redraw();
        eventsSeen_ = false;
        SDL_WaitEventTimeout(nullptr, static_cast<int>(kHoldPollMillis));
    }
}

bool WindowFront::pollEvents(RunControl& run) {
    if (displayLost()) return false;
    SDL_Event event;
    while (!closed_ && SDL_PollEvent(&event)) {
        eventsSeen_ = true;
        switch (event.type) {
        case SDL_QUIT:
            closed_ = true;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const HostKey key{event.key.keysym.scancode, event.type == SDL_KEYDOWN,
                              event.key.repeat != 0, (event.key.keysym.mod & KMOD_ALT) != 0};
            const KeyAction action = keys_.route(key, &deliverKey, &run);
            if (action == KeyAction::HeldBack) {
                keyHeldBack_ = true;
                return true;
            }
            act(action, run);
            // Keys after a step or a seek (F12, another step) are for the frame it goes to.
            if (playback_.moving()) return true;
            break;
        }
        case SDL_MOUSEMOTION:
            pointer(event.motion.x, event.motion.y, false, false);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT)
                pointer(event.button.x, event.button.y, event.type == SDL_MOUSEBUTTONDOWN,
                        event.type == SDL_MOUSEBUTTONUP);
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_LEAVE) pointerKnown_ = false;
            break;
        default:
            break;
        }
    }
    return !closed_ && !displayLost();
}

void WindowFront::act(KeyAction action, RunControl& run) {
    const uint64_t last = marks_.lastFrame;
    switch (action) {
    case KeyAction::ToggleFullscreen:
        toggleFullscreen();
        break;
    case KeyAction::Screenshot:
        run.saveScreenshot();
        break;
    case KeyAction::TogglePause:
        playback_.togglePause();
        break;
    case KeyAction::StepForward:
        playback_.stepForward();
        break;
    case KeyAction::StepBack:
        playback_.stepBack(shown_);
        break;
    case KeyAction::Forward10s:
        playback_.jump(10, run.rate(), shown_, last);
        break;
    case KeyAction::Back10s:
        playback_.jump(-10, run.rate(), shown_, last);
        break;
    case KeyAction::Forward60s:
        playback_.jump(60, run.rate(), shown_, last);
        break;
    case KeyAction::Back60s:
        playback_.jump(-60, run.rate(), shown_, last);
        break;
    case KeyAction::ToStart:
        playback_.seekTo(1, last);
        break;
    case KeyAction::ToggleMute:
        if (audio_) audio_->toggleMute();
        break;
    case KeyAction::VolumeUp:
        if (audio_) audio_->changeVolume(+1);
        break;
    case KeyAction::VolumeDown:
        if (audio_) audio_->changeVolume(-1);
        break;
    default:
        break;
    }
}

// The pointer in window coordinates, which on a high-density display are
// not the renderer's pixels.
void WindowFront::pointer(int windowX, int windowY, bool pressed, bool released) {
    if (!window_) return;
    int ww = 1, wh = 1, w = 0, h = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    const int x = windowX * w / std::max(ww, 1);
    const int y = windowY * h / std::max(wh, 1);
    // A window that appears under a still pointer hears of it as a move; that is not one.
    if (pointerKnown_ && (x != pointerX_ || y != pointerY_))
        barShowing_.pointerMoved(SDL_GetTicks());
    pointerKnown_ = true;
    pointerX_ = x;
    pointerY_ = y;
    const SeekBarLayout bar = seekBarLayout(w, h);
    if (pressed && bar.strip.contains(x, y) && playback_.seekable()) {
        dragging_ = true;
        barShowing_.pointerMoved(SDL_GetTicks());
    }
    if (dragging_) playback_.seekTo(frameAtX(bar.track, x, marks_.lastFrame), marks_.lastFrame);
    if (released) dragging_ = false;
}

// Found once before the show is heard, then again in the background after
// each Esc, so that the sound goes on meanwhile.
void WindowFront::refreshMarks(RunControl& run) {
    if (nextMarks_.valid() &&
        nextMarks_.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        marks_ = nextMarks_.get();
    const size_t now = escapes(run.presses());
    if (now == marksEscapes_ || nextMarks_.valid()) return;
    marksEscapes_ = now;
    std::vector<runner::KeyAtFrame> presses(run.presses().begin(), run.presses().end());
    if (marks_.lastFrame == 0) {
        marks_ = runner::findMarks(marksRun_, presses);
        return;
    }
    nextMarks_ = std::async(std::launch::async, [config = marksRun_, presses] {
        return runner::findMarks(config, presses);
    });
}

void WindowFront::updateTitle(RunControl& run) {
    if (!window_ || displayLost()) return;
    const TitleState state{run.frame(),
                           std::max(marks_.lastFrame, run.frame()),
                           run.rate(),
                           playback_.paused(),
                           !playback_.seekable(),
                           audio_ ? audio_->volume() : LiveSound::kMaxVolume,
                           audio_ && audio_->muted()};
    std::string title = windowTitle(state);
    if (title == title_) return;
    title_ = std::move(title);
    setWindowTitle(window_, title_);
}

void WindowFront::deliverKey(void* run, uint8_t byte) {
    static_cast<RunControl*>(run)->pressKey(byte);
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
