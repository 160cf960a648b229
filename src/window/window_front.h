#pragma once
#include <SDL.h>
#include <cstdint>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "host/front.h"
#include "host/options.h"
#include "runner/core_runner.h"
#include "runner/show_marks.h"
#include "window/clock_pacer.h"
#include "window/key_router.h"
#include "window/playback.h"
#include "window/sdl_audio_out.h"
#include "window/seek_bar.h"

namespace host {

// The show in a resizable window: square pixels, the largest whole-number
// scale that fits, black bars around, and the viewer's controls: pause, step,
// seek (keys and a seek bar), volume. Opens at the first picture, so that
// whatever the show prints at start-up reaches the console first.
class WindowFront final : public Front {
  public:
    // Needs SDL's video subsystem. Without audio, the host clock sets the pace.
    WindowFront(const Options& options, SdlAudioOut* audio);
    ~WindowFront() override;
    WindowFront(const WindowFront&) = delete;
    WindowFront& operator=(const WindowFront&) = delete;

    void present(const pc::FrameView& frame) override;
    bool betweenFrames(pc::Time now, RunControl& run) override;
    const char* lost() const override;

  private:
    void open(uint32_t width, uint32_t rows);
    void toggleFullscreen();
    bool pollEvents(RunControl& run);
    void act(KeyAction action, RunControl& run);
    void pointer(int windowX, int windowY, bool pressed, bool released);
    void refreshMarks(RunControl& run);
    void redraw();
    void drawSeekBar(int width, int height, uint64_t frame);
    void updateTitle(RunControl& run);
    static void deliverKey(void* run, uint8_t byte);

    SdlAudioOut* audio_;
    ClockPacer clockPacer_;
    KeyRouter keys_;
    Playback playback_;
    runner::RunConfig marksRun_;
    runner::ShowMarks marks_;
    std::future<runner::ShowMarks> nextMarks_;
    size_t marksEscapes_ = SIZE_MAX; // Esc presses the marks were found with
    SeekBarShowing barShowing_;
    bool dragging_ = false;
    bool pointerKnown_ = false;
    int pointerX_ = 0, pointerY_ = 0;
    uint64_t shown_ = 0; // the frame in the window
    std::optional<uint32_t> scale_;
    bool fullscreen_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    std::vector<uint32_t> argb_;
    uint32_t width_ = 0;
    uint32_t rows_ = 0;
    std::string title_;
    bool closed_ = false;
    bool keyHeldBack_ = false; // until the next frame
    bool eventsSeen_ = false;  // since the last redraw while held
};

} // namespace host
