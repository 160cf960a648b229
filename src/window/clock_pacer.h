#pragma once
#include <cstdint>

#include "pc/virtual_time.h"

namespace host {

// Keeps virtual time level with the host's clock when no sound device sets the pace.
class ClockPacer {
  public:
    // Waits until the host clock has run as long since the first call as virtual time has.
    void pace(pc::Time now);
    // Starts over at the next call: after a pause, or a seek that moved virtual time.
    void restart() { anchored_ = false; }

  private:
    void anchor(uint64_t hostMicros, uint64_t virtualMicros);

    bool anchored_ = false;
    uint64_t hostStart_ = 0;
    uint64_t virtualStart_ = 0;
};

} // namespace host
