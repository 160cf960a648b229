#pragma once
#include <cstddef>
#include <cstdint>

#include "pc/frame_view.h"

namespace pc {

// What the machine hands to whoever runs it: console text, sound, frames and
// the program's own trace events.

class ConsoleSink {
  public:
    virtual ~ConsoleSink() = default;
    virtual void write(const char* text, size_t length) = 0;
};

class AudioSink {
  public:
    virtual ~AudioSink() = default;
    // Interleaved stereo frames, left first, 44,100 per second.
    virtual void writeAudio(const int16_t* frames, size_t frameCount) = 0;
};

class FrameListener {
  public:
    virtual ~FrameListener() = default;
    // A polled vertical retrace began: the frame it ends is on the screen,
    // and the program's wait for it returns once this does.
    virtual void onFrame(const FrameView& frame) = 0;
};

struct TraceField {
    const char* key;
    const char* text; // null for a number
    int64_t number;
    TraceField(const char* k, const char* t) : key(k), text(t), number(0) {}
    TraceField(const char* k, int64_t n) : key(k), text(nullptr), number(n) {}
};

class TraceSink {
  public:
    virtual ~TraceSink() = default;
    virtual void event(const char* name, const TraceField* fields, size_t count) = 0;
};

} // namespace pc
