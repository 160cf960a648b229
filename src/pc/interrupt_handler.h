#pragma once

namespace pc {

// A protected-mode interrupt handler: a plain function and the data it reaches.
struct InterruptHandler {
    void (*entry)(void* context) = nullptr;
    void* context = nullptr;
    bool operator==(const InterruptHandler&) const = default;
};

} // namespace pc
