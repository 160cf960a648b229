#pragma once
#include <cstdint>

#include "pc/frame_view.h"
#include "pc/virtual_time.h"

namespace host {

// Where the frames go and where keys come from: a window, or nothing.
class Front {
  public:
    virtual ~Front() = default;
    // The picture of a finished frame, as the VGA shows it.
    virtual void present(const pc::FrameView& frame) = 0;
    // Holds the show back until the host has caught up with virtual time now.
    virtual void pace(pc::Time now) = 0;
    // Host key events as set-1 scan-code bytes; false once the user closed the window.
    virtual bool pollKeys(void (*deliver)(void* context, uint8_t byte), void* context) = 0;
    // True once for each time the user asked for a screenshot since the last call.
    virtual bool takeScreenshotRequest() { return false; }
    // Why the front went away by itself (its display did), else null. The
    // show then ends through its shutdown, as when the window is closed.
    virtual const char* lost() const { return nullptr; }
};

} // namespace host
