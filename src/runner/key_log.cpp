#include "runner/key_log.h"

#include <algorithm>

namespace runner {

namespace {

// Room for a long session of presses, so that logging one allocates nothing.
constexpr size_t kPressesReserved = 4096;

} // namespace

KeyLog::KeyLog(std::vector<KeyAtFrame> script) : script_(std::move(script)) {
    std::stable_sort(script_.begin(), script_.end(),
                     [](const KeyAtFrame& a, const KeyAtFrame& b) { return a.frame < b.frame; });
    presses_.reserve(kPressesReserved);
}

void KeyLog::press(uint64_t frame, uint8_t byte) {
    presses_.push_back({frame, byte});
}

void KeyLog::dropPressesAfter(uint64_t frame) {
    while (!presses_.empty() && presses_.back().frame > frame)
        presses_.pop_back();
    nextPress_ = std::min(nextPress_, presses_.size());
}

} // namespace runner
