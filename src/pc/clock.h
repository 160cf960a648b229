#pragma once
#include "pc/virtual_time.h"

namespace pc {

// The machine's one clock. Only the machine moves it forward.
struct Clock {
    Time now = 0;
};

} // namespace pc
