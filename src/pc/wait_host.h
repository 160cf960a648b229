#pragma once
#include "pc/virtual_time.h"

namespace pc {

// The machine as a device that polls sees it: a spin on a status port lets
// time run to the next change, and a retrace that a poll sees is a frame.
class WaitHost {
  public:
    virtual ~WaitHost() = default;
    virtual void spinUntil(Time t) = 0;
    virtual void retraceSeen() = 0;
};

} // namespace pc
