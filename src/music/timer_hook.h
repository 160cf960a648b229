#pragma once
#include <cstdint>

#include "pc/extender.h"
#include "show/extender_services.h"

namespace music {

// What the hook replaced, to put back at the end.
struct TimerHookState {
    show::InterruptHandler oldHandler;
    uint32_t oldRealModeVector = 0;
    uint8_t callbackBuffer[pc::Extender::kCallbackBufferSize] = {};
};

// Owns IRQ 0 while the tune plays, at 50 ticks a second.
class TimerHook {
  public:
    TimerHook(show::ExtenderServices& ext, show::InterruptHandler tick) : ext_(ext), tick_(tick) {}

    void installTimer();
    void removeTimer();

    const TimerHookState& state() const { return state_; }

  private:
    show::ExtenderServices& ext_;
    show::InterruptHandler tick_;
    TimerHookState state_;
};

} // namespace music
