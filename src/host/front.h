#pragma once
#include <cstdint>
#include <span>

#include "capture/frame_rate.h"
#include "pc/frame_view.h"
#include "pc/virtual_time.h"
#include "runner/key_log.h"

namespace host {

// What a front may do to the run between frames.
class RunControl {
  public:
    // The frame on the screen.
    virtual uint64_t frame() const = 0;
    virtual FrameRate rate() const = 0;
    // A set-1 scan-code byte for the frame that begins next.
    virtual void pressKey(uint8_t byte) = 0;
    // The viewer's presses so far, by frame.
    virtual std::span<const runner::KeyAtFrame> presses() const = 0;
    // Frame N next, once the front lets the run go on.
    virtual void seek(uint64_t frame) = 0;
    // Saves the frame on the screen as a PNG and says where.
    virtual void saveScreenshot() = 0;
    // A stop signal came: a front that holds the show lets it go.
    virtual bool stopping() const = 0;

  protected:
    ~RunControl() = default;
};

// Where the frames go and where keys come from: a window, or nothing.
class Front {
  public:
    virtual ~Front() = default;
    // The picture of a finished frame, as the VGA shows it.
    virtual void present(const pc::FrameView& frame) = 0;
    // Between frames: holds the show back until the host has caught up with
    // virtual time now, hands the viewer's keys and requests to the run, and
    // holds for as long as the viewer pauses. False once the viewer closed it.
    virtual bool betweenFrames(pc::Time now, RunControl& run) = 0;
    // Why the front went away by itself (its display did), else null. The
    // show then ends through its shutdown, as when the window is closed.
    virtual const char* lost() const { return nullptr; }
};

} // namespace host
