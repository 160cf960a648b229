#pragma once
#include <cstdint>

#include "services/extender_services.h"

namespace music {

// What the hook replaced, to put back at the end.
struct TimerHookState {
    services::InterruptHandler oldHandler;
    uint32_t oldRealModeVector = 0;
    uint8_t callbackBuffer[services::ExtenderServices::kCallbackBufferSize] = {};
};

// Owns IRQ 0 while the tune plays, at 50 ticks a second.
class TimerHook {
  public:
    TimerHook(services::ExtenderServices& ext, services::InterruptHandler tick)
        : ext_(ext), tick_(tick) {}

    void installTimer();
    void removeTimer();

    const TimerHookState& state() const { return state_; }

  private:
    services::ExtenderServices& ext_;
    services::InterruptHandler tick_;
    TimerHookState state_;
};

} // namespace music
